// The ghosts' path search; see PathSearch.h.
#include "code/game/PathSearch.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// The cost of a node not yet reached in this search, so the first way found to it always counts as
// cheaper.
constexpr double INF = std::numeric_limits<double>::infinity();

// The squared distance in floating point: cells are any 32-bit numbers (a level's
// object far out of the grid), whose squared differences overflow 64-bit integers.
// Differences are exact, and so is every square a level's grid can give.
double dist(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    const double dx = double(bx - ax), dy = double(by - ay);
    return dx * dx + dy * dy;
}

// The heap's top is the smallest score, then the earliest entry.
bool later(const auto& a, const auto& b) { return a.f > b.f || (a.f == b.f && a.order > b.order); }

}  // namespace

// The columns may differ in length, so they are laid end to end in one array. Example: columns of
// 3 and 5 tiles give _columnStart {0, 3}, and tile (1, 2) sits at index 5.
PathSearch::PathSearch(const GameMap& map) : _map(map) {
    size_t count = 0;
    for (const auto& column : map.tiles) {
        _columnStart.push_back(count);
        count += column.size();
    }
    _nodeOf.assign(count, NONE);
    for (size_t x = 0; x < map.tiles.size(); ++x) {
        for (size_t y = 0; y < map.tiles[x].size(); ++y) {
            const MapTile* tile = map.tiles[x][y].get();
            // Node numbers go to the kept tiles column by column. A tile beyond mapWidth or
            // mapHeight stays NONE even where the tiles vector holds it.
            if (!tile || !tile->cell || int64_t(x) >= map.mapWidth || int64_t(y) >= map.mapHeight) continue;
            _nodeOf[_columnStart[x] + y] = int32_t(_tile.size());
            _tile.push_back(tile);
        }
    }
    // The start is the last node, so tile nodes are 0 to nodes - 2. Its coordinates are written
    // anew by each search.
    _tile.push_back(nullptr);  // the start
    const size_t nodes = _tile.size();
    _cellX.resize(nodes);
    _cellY.resize(nodes);
    _g.resize(nodes);
    _f.resize(nodes);
    _cameFrom.resize(nodes);
    _order.resize(nodes);
    _open.resize(nodes);
    _seen.assign(nodes, 0);
    // The start is left out here because it has no tile.
    for (size_t i = 0; i + 1 < nodes; ++i) {
        _cellX[i] = _tile[i]->cell->cellX;
        _cellY[i] = _tile[i]->cell->cellY;
    }
}

// This checks against the real vector sizes, so negative or far-out coordinates give NONE rather
// than reading outside the arrays.
int32_t PathSearch::nodeAt(int64_t x, int64_t y) const {
    if (x < 0 || size_t(x) >= _map.tiles.size()) return NONE;
    if (y < 0 || size_t(y) >= _map.tiles[size_t(x)].size()) return NONE;
    return _nodeOf[_columnStart[size_t(x)] + size_t(y)];
}

// Resets a node lazily on its first touch in a search (cost infinite, not open, no parent). Later
// touches in the same search keep what it has gathered.
void PathSearch::touch(int32_t node) {
    if (_seen[size_t(node)] == _search) return;
    _seen[size_t(node)] = _search;
    _g[size_t(node)] = INF;
    _open[size_t(node)] = 0;
    _cameFrom[size_t(node)] = NONE;
}

std::vector<std::shared_ptr<Cell>> PathSearch::find(const std::shared_ptr<Cell>& start, double px, double py) {
    if (!start) return {};
    const int32_t goal = nodeAt(cellOf(px), cellOf(py));
    if (goal == NONE) return {};

    // After 2^32 searches the stamp would come round to values that old nodes still hold. Clearing
    // every stamp and starting again at 1 keeps stale nodes from looking touched.
    if (++_search == 0) {  // the counter wrapped: forget every node
        std::fill(_seen.begin(), _seen.end(), 0);
        _search = 1;
    }
    const int32_t s = int32_t(_tile.size()) - 1;
    _cellX[size_t(s)] = start->cellX;
    _cellY[size_t(s)] = start->cellY;
    const int64_t gx = _cellX[size_t(goal)], gy = _cellY[size_t(goal)];
    auto h = [&](int32_t n) { return dist(_cellX[size_t(n)], _cellY[size_t(n)], gx, gy); };

    // The order of entry breaks ties between equal scores. The start enters first, with order 0.
    uint32_t order = 0;
    _heap.clear();
    touch(s);
    _g[size_t(s)] = 0;
    _f[size_t(s)] = h(s);
    _open[size_t(s)] = 1;
    _order[size_t(s)] = order++;
    _heap.push_back({_f[size_t(s)], _order[size_t(s)], s});

    while (!_heap.empty()) {
        // With later as the comparator, the heap brings the smallest score, and among equal scores
        // the earliest entry, to the back.
        std::pop_heap(_heap.begin(), _heap.end(), later<Entry, Entry>);
        const Entry top = _heap.back();
        _heap.pop_back();
        const size_t n = size_t(top.node);
        // Left behind by a cheaper way to the node, or by its leaving the open set.
        if (!_open[n] || _order[n] != top.order || _f[n] != top.f) continue;

        // The goal counts as reached only when it is taken from the heap. The walk starts at the
        // goal's parent, so the goal is left out, and the start node maps back to the caller's own
        // Cell.
        if (top.node == goal) {
            std::vector<std::shared_ptr<Cell>> path;
            for (int32_t at = _cameFrom[n]; at != NONE; at = _cameFrom[size_t(at)])
                path.push_back(at == s ? start : _tile[size_t(at)]->cell);
            std::reverse(path.begin(), path.end());
            return path;
        }
        // Closed for now. A cheaper way found later opens it again below, with a new order.
        _open[n] = 0;

        const int64_t x = _cellX[n], y = _cellY[n];
        const int64_t around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& [nx, ny] : around) {
            const int32_t m = nodeAt(nx, ny);
            // Collision is read on every search. A walled goal is never stepped onto, so the
            // search then returns empty.
            if (m == NONE || _tile[size_t(m)]->collision) continue;
            const size_t mi = size_t(m);
            const double tentative = _g[n] + dist(x, y, _cellX[mi], _cellY[mi]);
            touch(m);
            // The comparison is strict, so a way of equal cost keeps the parent found first.
            if (_g[mi] > tentative) {
                _cameFrom[mi] = int32_t(n);
                _g[mi] = tentative;
                _f[mi] = tentative + h(m);
                // A node that is already open keeps its order. A new or closed node joins at the
                // back.
                if (!_open[mi]) {
                    _open[mi] = 1;
                    _order[mi] = order++;
                }
                // The old entries stay in the heap and are dropped when popped, because their f or
                // order no longer matches.
                _heap.push_back({_f[mi], _order[mi], m});
                std::push_heap(_heap.begin(), _heap.end(), later<Entry, Entry>);
            }
        }
    }
    return {};
}

}  // namespace game
