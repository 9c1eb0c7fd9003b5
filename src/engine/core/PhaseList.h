#pragma once
// The components one phase of the frame visits, in the order they were registered; kept as they
// come and go, and safe to change while a pass over it runs.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class PhaseList {
public:
    /// Adds `c` under its registration number `order`. During a pass, an entry added ahead of
    /// the one being visited is visited in this pass; one added behind it waits for the next.
    void Add(Component& c, std::uint64_t order);
    /// Removes the entry of `order` (a no-op if there is none); a running pass skips it.
    void Remove(std::uint64_t order);

    /// Visits, in order, every entry whose number is below `orderLimit`. Not re-entrant.
    template <class F>
    void ForEach(std::uint64_t orderLimit, F&& visit) {
        Pass pass(*this);
        for (_cursor = 0; _cursor < _entries.size(); ++_cursor) {
            const Entry e = _entries[_cursor];
            if (e.order >= orderLimit) break;
            if (e.component) visit(*e.component);
        }
    }

    std::size_t Size() const { return _entries.size() - _holes; }
    bool Empty() const { return Size() == 0; }
    void Clear();

private:
    struct Entry {
        std::uint64_t order;
        Component* component;  // nullptr: removed, dropped at the next compaction
    };
    struct Pass {
        explicit Pass(PhaseList& l);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        PhaseList& list;
    };
    std::vector<Entry>::iterator Find(std::uint64_t order);
    void Compact();

    std::vector<Entry> _entries;  // sorted by order
    std::size_t _cursor = 0;      // the entry being visited while a pass runs
    std::size_t _holes = 0;
    bool _running = false;
};

}  // namespace engine
