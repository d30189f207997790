// The ghosts' path search: A* over a level's open cells from a start cell to the cell
// of a point (the player). Nodes are the tiles' Cell objects, by identity; the start is
// the caller's own record, a node of its own even where a tile's cell has the same
// coordinates. The cost of a step and the heuristic are both the squared distance
// between cells, so the search leans toward the goal and its path is not always a
// shortest one. Neighbours are tried left, right, down, up; among open nodes of equal
// score the one that entered the open set first is taken, and a node taken from the
// open set enters it again (at the back) when a cheaper way to it turns up.
//
// A search reuses the buffers of the one before it; the open set is a heap ordered by
// (score, order of entry), which picks exactly what a scan of the open list in entry
// order would.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "code/game/Cell.h"
#include "code/game/GameMap.h"

namespace game {

class PathSearch {
public:
    // The map's grid (its tiles and their cells) must stay as it is while the search
    // is used; collision is read anew by every search.
    explicit PathSearch(const GameMap& map);

    // The path from start towards the cell of (px, py): start first, then each cell
    // after it, the goal's cell left out. Empty when the goal is not reached, or there
    // is no goal (the point lies outside the tiles, or its tile has no cell).
    std::vector<std::shared_ptr<Cell>> find(const std::shared_ptr<Cell>& start, double px, double py);

private:
    static constexpr int32_t NONE = -1;

    struct Entry {
        double f;
        uint32_t order;
        int32_t node;
    };

    int32_t nodeAt(int64_t x, int64_t y) const;
    void touch(int32_t node);

    const GameMap& _map;
    // Node index of the tile at column x, row y: _nodeOf[_columnStart[x] + y], or NONE
    // for a tile that getTile does not give or that has no cell.
    std::vector<size_t> _columnStart;
    std::vector<int32_t> _nodeOf;
    // Per node: its tile (none for the start, the last node).
    std::vector<const MapTile*> _tile;
    std::vector<int32_t> _cellX, _cellY;
    std::vector<double> _g, _f;
    std::vector<int32_t> _cameFrom;
    std::vector<uint32_t> _order;
    std::vector<uint8_t> _open;
    // Which search last touched each node, so that nothing is cleared between searches.
    std::vector<uint32_t> _seen;
    uint32_t _search = 0;
    std::vector<Entry> _heap;
};

}  // namespace game
