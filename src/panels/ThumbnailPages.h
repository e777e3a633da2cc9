#pragma once

// The thumbnails of one page: items first .. end - 1 of a list cut into
// pages of a fixed number of thumbnails.
struct ThumbnailPage {
    int first = 0;
    int end = 0;
    int Count() const { return end - first; }
};

// ceil(count / perPage); 0 for an empty list.
int ThumbnailPageCount(int count, int perPage);
// The items of page `page` (a negative page is the first); every page stops
// at the end of the list, so a page past the last holds nothing.
ThumbnailPage ThumbnailPageItems(int page, int count, int perPage);
