#pragma once

// Whether the machine has a network connection, as far as the system knows.
namespace OnlineState {

// False only when the network information backend reports Disconnected; a
// local network counts (the update server may be on it), and without a
// backend the attempt itself decides.
bool IsOnline();

} // namespace OnlineState
