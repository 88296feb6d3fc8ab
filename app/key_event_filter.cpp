#include "app/key_event_filter.h"

#include <QEvent>

namespace axo {

bool KeyEventFilter::eventFilter(QObject* target, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      if (handler_ && handler_(target, event)) return true;
      break;
    default:
      break;
  }
  return QObject::eventFilter(target, event);
}

}  // namespace axo
