#pragma once
// Every stand-in for the Windows services the game calls.
#include "Platform/WinTypes.h"
#include "Platform/MessageBox.h"
#include "Platform/TextCodec.h"
#include "Platform/FileSystem.h"
#include "Platform/Memory.h"
#include "Platform/Time.h"
#include "Platform/Library.h"
#include "Platform/StringCompare.h"
#include "Platform/Format.h"
#include "Platform/Ime.h"
#include "Platform/Dialogs.h"
