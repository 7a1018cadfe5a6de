#pragma once
// The shipped price book with every number changed (paid items and maps dearer by odd amounts,
// free items still free, the same item counts), installed as the game's for one test and the
// book in use given back after it.

#include <gtest/gtest.h>

#include <string>

#include "garage/Catalogue.h"

namespace cataloguetest {

/// A paid part's price in the changed book.
inline int changedPartPrice(int shipped) { return shipped == 0 ? 0 : shipped * 2 + 7; }
/// A map's price in the changed book.
inline int changedMapPrice(int shipped) { return shipped + 1111; }

/// The shipped catalogue with changedPartPrice / changedMapPrice applied to every number.
Catalogue changedCatalogue();

/// Installs the changed book as the game's; the book in use before comes back at the end.
class ChangedCatalogue {
public:
    ChangedCatalogue() : before_(Catalogue::game()) { Catalogue::setGame(changedCatalogue()); }
    ~ChangedCatalogue() { Catalogue::setGame(before_); }
    ChangedCatalogue(const ChangedCatalogue&) = delete;
    ChangedCatalogue& operator=(const ChangedCatalogue&) = delete;

private:
    Catalogue before_;
};

}  // namespace cataloguetest
