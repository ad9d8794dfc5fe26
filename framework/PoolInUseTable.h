#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Records keyed by an object's instance id, for the pool's handed-out objects. A take and a return
// each do one lookup here, so it is an open-addressed index (one probe line, usually) over records
// that never move: a record's address holds while hooks add records, and a freed record is reused
// by the next insert instead of being allocated again.
template <class Record>
class PoolInUseTable {
public:
    Record* Find(int id) {
        if (count_ == 0) return nullptr;
        for (std::size_t i = Home(id);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.record == kEmpty) return nullptr;
            if (s.id == id) return &records_[s.record];
        }
    }
    const Record* Find(int id) const { return const_cast<PoolInUseTable*>(this)->Find(id); }

    // The record for an id that is not in the table. Its fields are those its last user left (or
    // a default record's): the caller sets every field it reads.
    Record& Insert(int id) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(records_.size());
            records_.emplace_back();
        }
        Place(id, index);
        ++count_;
        return records_[index];
    }

    // Frees an id's record; its address may be handed to a later Insert.
    void Erase(int id) {
        if (count_ == 0) return;
        std::size_t i = Home(id);
        for (;; i = (i + 1) & mask_) {
            if (slots_[i].record == kEmpty) return;
            if (slots_[i].id == id) break;
        }
        free_.push_back(slots_[i].record);
        --count_;
        // Shift later entries of the run back into the hole, so lookups never need tombstones.
        for (std::size_t j = (i + 1) & mask_;; j = (j + 1) & mask_) {
            if (slots_[j].record == kEmpty) break;
            const std::size_t home = Home(slots_[j].id);
            // The entry at j may fill the hole at i unless its home lies cyclically in (i, j].
            const bool staysAfterHole = ((j - home) & mask_) < ((j - i) & mask_);
            if (staysAfterHole) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i].record = kEmpty;
    }

    std::size_t size() const { return count_; }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        int id = 0;
        uint32_t record = kEmpty;
    };

    std::size_t Home(int id) const {
        // Ids are handed out in sequence: a multiplicative hash spreads neighbours apart.
        return static_cast<std::size_t>((static_cast<uint32_t>(id) * 2654435769u) >> shift_) & mask_;
    }
    void Place(int id, uint32_t record) {
        std::size_t i = Home(id);
        while (slots_[i].record != kEmpty) i = (i + 1) & mask_;
        slots_[i] = Slot{id, record};
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        const std::size_t size = old.empty() ? 16 : old.size() * 2;
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        shift_ = 32 - std::countr_zero(size);
        for (const Slot& s : old)
            if (s.record != kEmpty) Place(s.id, s.record);
    }

    std::vector<Slot> slots_;
    std::deque<Record> records_;   // stable addresses
    std::vector<uint32_t> free_;   // records no id holds now
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    int shift_ = 32;
};
