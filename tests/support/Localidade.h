// The process's locale for one test: the C library's (when the machine has it) and Qt's default,
// "C" or "pt_BR", given back as they were when the test ends.
#pragma once

#include <QByteArray>
#include <QLocale>

#include <clocale>

namespace testsupport {

class Localidade {
public:
    explicit Localidade(const char *nome) : m_c(std::setlocale(LC_ALL, nullptr)), m_qt(QLocale())
    {
        const bool brasil = QByteArray(nome) == "pt_BR";
        if (!brasil)
            std::setlocale(LC_ALL, "C");
        else if (!std::setlocale(LC_ALL, "pt_BR.UTF-8"))
            std::setlocale(LC_ALL, "pt_BR");
        QLocale::setDefault(brasil ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale::c());
    }
    ~Localidade()
    {
        std::setlocale(LC_ALL, m_c.constData());
        QLocale::setDefault(m_qt);
    }
    Localidade(const Localidade &) = delete;
    Localidade &operator=(const Localidade &) = delete;

private:
    QByteArray m_c;
    QLocale m_qt;
};

} // namespace testsupport
