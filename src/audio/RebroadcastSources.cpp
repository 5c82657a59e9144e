#include "audio/RebroadcastSources.h"

#include <array>

#include "core/Properties.h"

namespace brivon {

void SelectFirstActiveOutput() {
    const std::array<bool, 4> enabled = {
        GenProperties.Card1Enabled == 1, GenProperties.Card2Enabled == 1,
        GenProperties.Card3Enabled == 1, GenProperties.StreamEnabled == 1};
    const int current = GenProperties.RebroadcastSource;
    if (current >= 1 && current <= 4 && enabled[std::size_t(current - 1)]) return;
    GenProperties.RebroadcastSource = 0;
    for (int i = 0; i < 4; ++i)
        if (enabled[std::size_t(i)]) {
            GenProperties.RebroadcastSource = qint16(i + 1);
            return;
        }
}

}  // namespace brivon
