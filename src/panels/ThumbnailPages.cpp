/*
 * Cuts a list into fixed-size pages with integer arithmetic, holding both ends of a page to the
 * list.
 */
#include "panels/ThumbnailPages.h"

#include <algorithm>

int ThumbnailPageCount(int count, int perPage)
{
    if (count <= 0 || perPage <= 0)
        return 0;
    return (count + perPage - 1) / perPage;
}

ThumbnailPage ThumbnailPageItems(int page, int count, int perPage)
{
    ThumbnailPage items;
    if (count <= 0 || perPage <= 0)
        return items;
    // In 64 bits, as page times perPage can overflow an int; 31 items, page 1 of 28, give 28 to
    // 31.
    const long long first = static_cast<long long>(std::max(page, 0)) * perPage;
    items.first = static_cast<int>(std::min<long long>(first, count));
    items.end = static_cast<int>(std::min<long long>(first + perPage, count));
    return items;
}
