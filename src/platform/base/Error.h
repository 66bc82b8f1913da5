// The one exception type of the suite: it carries the Portuguese text the user sees.
#pragma once

#include <QString>
#include <stdexcept>

namespace base {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace base
