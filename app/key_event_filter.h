// The application-wide filter that offers every key event to the main window first.
#pragma once

#include <QObject>
#include <functional>

namespace axo {

class KeyEventFilter : public QObject {
 public:
  using Handler = std::function<bool(QObject* target, QEvent* event)>;

  // An empty handler lets every event through.
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  Handler handler_;
};

}  // namespace axo
