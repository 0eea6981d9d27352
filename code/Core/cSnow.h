#pragma once
// The snow effect of a race. Nothing in the game creates it; the game manager only frees it.

class cSnow {};
