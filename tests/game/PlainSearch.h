// The ghosts' path search as one would first write it, kept as the reference that the
// game's search must agree with (tests) and that it is measured against (benchmarks):
// an open list in entry order, scanned for the smallest score (the earliest wins a
// tie), maps keyed by the cells' addresses, no closed set.
#pragma once

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "code/game/GameMap.h"

namespace game::test {

inline std::vector<Cell*> plainSearch(const GameMap& map, Cell* start, double px, double py) {
    const int gx = int(px), gy = int(py);
    if (gx < 0 || gy < 0 || size_t(gx) >= map.tiles.size() || size_t(gy) >= map.tiles[size_t(gx)].size()) return {};
    Cell* goal = map.tiles[size_t(gx)][size_t(gy)]->cell.get();
    auto dist = [](const Cell* a, const Cell* b) {
        return double((b->cellX - a->cellX) * (b->cellX - a->cellX) + (b->cellY - a->cellY) * (b->cellY - a->cellY));
    };
    std::vector<Cell*> open{start};
    std::unordered_map<Cell*, Cell*> cameFrom;
    std::unordered_map<Cell*, double> g{{start, 0.0}}, f{{start, dist(start, goal)}};
    while (!open.empty()) {
        Cell* current = nullptr;
        double best = std::numeric_limits<double>::infinity();
        for (Cell* n : open)
            if (auto it = f.find(n); it != f.end() && it->second < best) best = it->second, current = n;
        if (current == goal) {
            std::vector<Cell*> path;
            for (Cell* n = current; cameFrom.count(n);) path.insert(path.begin(), n = cameFrom[n]);
            return path;
        }
        open.erase(std::find(open.begin(), open.end(), current));
        const int x = current->cellX, y = current->cellY;
        for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y + 1}, {x, y - 1}}) {
            auto tile = map.getTile(nx, ny);
            if (!tile || tile->collision) continue;
            Cell* n = map.tiles[size_t(nx)][size_t(ny)]->cell.get();
            const double tentative = g[current] + dist(current, n);
            if (!g.count(n)) g[n] = std::numeric_limits<double>::infinity();
            if (g[n] > tentative) {
                cameFrom[n] = current;
                g[n] = tentative;
                f[n] = tentative + dist(n, goal);
                if (std::find(open.begin(), open.end(), n) == open.end()) open.push_back(n);
            }
        }
    }
    return {};
}

}  // namespace game::test
