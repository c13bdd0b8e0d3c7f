#pragma once

// Wires the level map to the dialogs and host calls built apart from it:
// the map's one hook per dialog (MapDialogHooks), what those dialogs ask of
// the map (MapLinks), the shop's refresh of the map's coin label and the
// rating dialog's host call. The start-up calls it once; every link looks
// the map up when it runs, so none outlives the map it points at.
void connectMapDialogs();
