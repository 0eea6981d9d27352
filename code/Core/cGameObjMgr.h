#pragma once
// The pool of anime objects the game manager owns for the whole run. Scenes create its objects
// and data slots when they start and release them when they end; the manager only builds the
// empty pool at start-up and frees it at the end.

class cGameObjMgr {
public:
    cGameObjMgr() {}
    ~cGameObjMgr() { Release(); }
    cGameObjMgr(const cGameObjMgr&) = delete;
    cGameObjMgr& operator=(const cGameObjMgr&) = delete;

    // Frees the objects and data slots; an empty pool holds none.
    void Release() {}
};
