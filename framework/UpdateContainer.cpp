/*
 * Keeps each unit listed once, in the order of adding; removal shifts later units down, so an
 * index held across it points one unit further on.
 */
#include "framework/UpdateContainer.h"

#include <algorithm>

#include "framework/SimpleUnit.h"

void UpdateContainer::Add(SimpleUnit* unit) {
    if (!m_Details || !unit) return;
    if (std::find(m_Details->begin(), m_Details->end(), unit) == m_Details->end()) m_Details->emplace_back(unit);
}

void UpdateContainer::Remove(SimpleUnit* unit) {
    if (!m_Details || !unit) return;
    auto it = std::find(m_Details->begin(), m_Details->end(), unit);
    if (it != m_Details->end()) m_Details->erase(it);
}
