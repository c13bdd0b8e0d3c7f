#pragma once

// Whether some shape matches at (row, col): a run of two more of its colour
// along its row or column, or a 2 × 2 square with the cell as a corner.
// `colourAt(r, c)` gives a cell's match colour, 0 for none (and for cells
// off the board). Asked neighbour by neighbour, most cells answer after two
// or three. The board's swap test and the lab's bot share it.
template <typename ColourAt>
bool kernelRunOrSquare(const ColourAt& colourAt, int row, int col) {
    const int k = colourAt(row, col);
    if (k == 0) return false;
    auto same = [&colourAt, k](int r, int c) { return colourAt(r, c) == k; };
    const bool left = same(row, col - 1), right = same(row, col + 1);
    if ((left && (right || same(row, col - 2))) || (right && same(row, col + 2))) return true;
    const bool up = same(row - 1, col), down = same(row + 1, col);
    if ((up && (down || same(row - 2, col))) || (down && same(row + 2, col))) return true;
    return (up && left && same(row - 1, col - 1)) || (up && right && same(row - 1, col + 1)) ||
           (down && left && same(row + 1, col - 1)) || (down && right && same(row + 1, col + 1));
}
