/*
 * Looks up the set's characters one by one and stops at the first hit; an empty set gives 0.
 */
#include "FindChar.h"

int FindChar::DoesCharExist(const QString& stringToSearch, const QString& charToFind) const
{
    for (const QChar c : charToFind) {
        if (stringToSearch.contains(c))
            return 1;
    }
    return 0;
}
