#pragma once
// The manual rebroadcast source among the three line inputs and the internet stream. UI thread.

namespace brivon {

// Keeps GenProperties.RebroadcastSource (1-3 the lines, 4 the stream) when that source is
// enabled; otherwise takes the first enabled one in the order line 1, 2, 3, stream, or 0.
void SelectFirstActiveOutput();

}  // namespace brivon
