#pragma once

#include "tools/baker/ArtBook.h"

// Every picture of the game, by theme. Each adds its pictures to the book.
namespace art {

void addPieces(baker::ArtBook& book);
void addBlockers(baker::ArtBook& book);
void addBoard(baker::ArtBook& book);
void addHud(baker::ArtBook& book);
void addDialogs(baker::ArtBook& book);
void addMap(baker::ArtBook& book);
void addEffects(baker::ArtBook& book);
void addWords(baker::ArtBook& book);
void addBackgrounds(baker::ArtBook& book);
void addScenes(baker::ArtBook& book);

inline void addAll(baker::ArtBook& book) {
    addPieces(book);
    addBlockers(book);
    addBoard(book);
    addHud(book);
    addDialogs(book);
    addMap(book);
    addEffects(book);
    addWords(book);
    addBackgrounds(book);
    addScenes(book);
}

}  // namespace art
