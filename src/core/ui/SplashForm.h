// The splash window (TfrmSplash, "Update Duvrane"): the opening picture for three seconds.
#pragma once

#include "platform/ui/Form.h"

#include <QTimer>

namespace core {
class TDados;
class TfrmSplash;
}
class QLabel;

namespace coreui {

class SplashForm : public ui::Form {
    Q_OBJECT
public:
    explicit SplashForm(core::TfrmSplash &logica, QWidget *parent = nullptr);

    QLabel *Image1;

    // Creates, shows modally and releases the splash, as the sale screen does.
    static void executa(core::TDados &dados, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    void mostraImagem();
    void tique();
    core::TfrmSplash &m_logica;
    QTimer m_relogio;
};

} // namespace coreui
