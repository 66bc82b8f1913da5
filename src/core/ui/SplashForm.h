// The splash window (TfrmSplash, "Update Duvrane"): the opening picture for three seconds.
#pragma once

#include "platform/ui/Form.h"

#include <QTimer>

class TfrmSplash;
class QLabel;

class SplashForm : public ui::Form {
    Q_OBJECT
public:
    explicit SplashForm(TfrmSplash &logica, QWidget *parent = nullptr);

    QLabel *Image1;

    // Creates, shows modally and releases the splash, as the sale screen does.
    static void executa(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    void mostraImagem();
    void tique();
    TfrmSplash &m_logica;
    QTimer m_relogio;
};
