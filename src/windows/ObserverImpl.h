#pragma once
// A process-wide publisher and its receivers, called in registration order.
// Receivers unregister themselves when they go away.
#include <algorithm>
#include <vector>

namespace windows {

template <typename T>
class ObserverImpl;

template <typename T>
class ReceiverImpl {
 public:
  virtual ~ReceiverImpl() {
    if (m_observer) m_observer->RemoveReceiver(this);
  }
  virtual void Receive(const T& param) = 0;

 private:
  friend class ObserverImpl<T>;
  ObserverImpl<T>* m_observer = nullptr;
};

template <typename T>
class ObserverImpl {
 public:
  void AddReceiver(ReceiverImpl<T>* r) {
    if (std::find(m_receivers.begin(), m_receivers.end(), r) != m_receivers.end()) return;
    if (r->m_observer) r->m_observer->RemoveReceiver(r);
    r->m_observer = this;
    m_receivers.push_back(r);
  }
  void RemoveReceiver(ReceiverImpl<T>* r) {
    m_receivers.erase(std::remove(m_receivers.begin(), m_receivers.end(), r), m_receivers.end());
    if (r->m_observer == this) r->m_observer = nullptr;
  }
  void Broadcast(const T& param) {
    // A receiver may unregister while it is called; walk a copy.
    const std::vector<ReceiverImpl<T>*> receivers = m_receivers;
    for (ReceiverImpl<T>* r : receivers)
      if (std::find(m_receivers.begin(), m_receivers.end(), r) != m_receivers.end()) r->Receive(param);
  }
  std::size_t Count() const { return m_receivers.size(); }

 private:
  std::vector<ReceiverImpl<T>*> m_receivers;
};

}  // namespace windows
