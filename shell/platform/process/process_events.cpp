/*
 * Passes a child's events from sender to receiver through one shared queue whose mutex guards both
 * the events and the closed flag. Sending after close does nothing.
 */
#include "platform/process/process_events.h"

namespace vq::platform {

void ProcessEventSender::send(ProcessEvent event) const {
    {
        std::lock_guard lock(queue_->mutex);
        if (queue_->closed) return;
        queue_->events.push_back(std::move(event));
    }
    queue_->changed.notify_all();
}

void ProcessEventSender::close() const {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->closed = true;
    }
    queue_->changed.notify_all();
}

std::optional<ProcessEvent> ProcessEventReceiver::receive() const {
    std::unique_lock lock(queue_->mutex);
    queue_->changed.wait(lock, [this] { return !queue_->events.empty() || queue_->closed; });
    // Being empty here means closed: the wait ends otherwise only with an event, so events queued
    // before close() are still delivered first.
    if (queue_->events.empty()) return std::nullopt;
    ProcessEvent event = std::move(queue_->events.front());
    queue_->events.pop_front();
    return event;
}

ProcessEventChannel make_process_event_channel() {
    auto queue = std::make_shared<detail::ProcessEventQueue>();
    return {ProcessEventSender(queue), ProcessEventReceiver(queue)};
}

}  // namespace vq::platform
