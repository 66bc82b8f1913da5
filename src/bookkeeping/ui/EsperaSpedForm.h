// The wait window of a SPED generation step: borderless, black, 500 by 100, the step's text in
// white 28-point type, and below it how many documents are done while block C is filled.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace bookkeepingui {

class EsperaSpedForm : public QWidget {
    Q_OBJECT
public:
    explicit EsperaSpedForm(const QString &texto, QWidget *parent = nullptr);

    QLabel *lbTexto;
    QLabel *lbProgresso;

    // Documents done of `total`; a total of 0 only keeps the window painted.
    void progresso(int feitos, int total);

    // The wait window of one step: shown and painted before `trabalho` runs, closed after it,
    // also when it raises. `atual` points at the open window meanwhile (null after).
    static void executa(const QString &texto, const std::function<void()> &trabalho, EsperaSpedForm **atual);

private:
    int m_ultimo = -1;
};

} // namespace bookkeepingui
