#include "HITPin.h"

#include <algorithm>
#include <utility>

HITPin::HITPin(std::string klartext)
    : m_klartext(std::move(klartext))
{
}

HITPin::~HITPin()
{
    // Overwrite before the memory goes back, so the PIN does not linger in freed blocks.
    volatile char *p = m_klartext.data();
    for (std::size_t i = 0; i < m_klartext.size(); ++i)
        p[i] = 0;
}
