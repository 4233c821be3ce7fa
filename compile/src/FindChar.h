#pragma once

#include <QString>

// Answers whether a text holds any of a set of characters; used to tell
// whether a texture name already names its folder ("beach/dirt").
class FindChar {
public:
    // 1 when `stringToSearch` holds at least one character of `charToFind`, else 0.
    int DoesCharExist(const QString& stringToSearch, const QString& charToFind) const;
};
