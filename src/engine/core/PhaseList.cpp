#include "engine/core/PhaseList.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

PhaseList::Pass::Pass(PhaseList& l) : list(l) {
    if (list._running) throw std::logic_error("a phase list pass started inside another");
    list._running = true;
}

PhaseList::Pass::~Pass() {
    list._running = false;
    if (list._holes > 0) list.Compact();
}

std::vector<PhaseList::Entry>::iterator PhaseList::Find(std::uint64_t order) {
    return std::lower_bound(_entries.begin(), _entries.end(), order,
                            [](const Entry& e, std::uint64_t o) { return e.order < o; });
}

void PhaseList::Add(Component& c, std::uint64_t order) {
    auto it = Find(order);
    if (it != _entries.end() && it->order == order) {
        if (!it->component) --_holes;  // removed and added again within one pass
        it->component = &c;
        return;
    }
    const auto pos = static_cast<std::size_t>(it - _entries.begin());
    _entries.insert(it, Entry{order, &c});
    if (_running && pos <= _cursor) ++_cursor;  // the entry being visited moved up one
}

void PhaseList::Remove(std::uint64_t order) {
    auto it = Find(order);
    if (it == _entries.end() || it->order != order || !it->component) return;
    // A hole keeps the indexes of a running pass; many removals at once (a level torn down)
    // cost one sweep, not one shift each.
    it->component = nullptr;
    ++_holes;
    if (!_running && _holes * 2 > _entries.size()) Compact();
}

void PhaseList::Compact() {
    std::erase_if(_entries, [](const Entry& e) { return e.component == nullptr; });
    _holes = 0;
}

void PhaseList::Clear() {
    _entries.clear();
    _holes = 0;
}

}  // namespace engine
