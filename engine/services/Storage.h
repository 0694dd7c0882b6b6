// Where the files of the user's data folder (saves, settings, analytics) outlive the program.
// Natively they are on disk already. In the browser the folder is kept in memory and mirrored to
// the page's IndexedDB: the page loads it before the game starts, and Persist() copies it back.
#pragma once

namespace rw::storage {

// Called after a save file was replaced. Returns at once; the copy finishes in the background.
void Persist();

}  // namespace rw::storage
