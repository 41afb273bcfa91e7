#pragma once

namespace ql {

// The notice that another copy runs: modal dialog 146 without owner.
void ShowAlreadyRunning();

}  // namespace ql
