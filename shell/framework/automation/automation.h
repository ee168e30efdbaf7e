#pragma once

#include <memory>

namespace vq::fw {

class AppCore;

// Lets WebKit's WebDriver start automation sessions on the application's web
// context; a session gets the application's name and version and drives the
// "main" window (else the first one).
void enable_automation(const std::shared_ptr<AppCore>& core);

}  // namespace vq::fw
