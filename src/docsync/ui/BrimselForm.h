// The window of Brimsel: folder tabs, the log memo, the buttons, the activity indicator and the tray.
#pragma once

#include <QMap>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace ui {
class TrayIcon;
}

namespace docsync {

class Indicador;
class TForm1;

class BrimselForm : public QWidget {
    Q_OBJECT
public:
    explicit BrimselForm(TForm1 &logica, QWidget *parent = nullptr);
    ~BrimselForm() override;

    // Creation as the program does it: the logic's start, then the window goes to the tray.
    void FormCreate();
    void HideToTrayIcon();
    void ShowFromTrayIcon();

    QLineEdit *campoPasta(const QString &chave) const { return m_campos.value(chave); }
    QPushButton *botao(const QString &texto) const;
    QPlainTextEdit *memo() const { return m_memo; }
    Indicador *indicador() const { return m_indicador; }
    ui::TrayIcon *tray() const { return m_tray; }
    bool trayAnimando() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *criarCaminhos();
    QWidget *criarBotoes();
    void criarTray();
    void SelecionarPasta(const QString &chave);
    void Button12Click();
    void mostrarConfig();

    TForm1 &m_logica;
    QMap<QString, QLineEdit *> m_campos;
    QLineEdit *m_url = nullptr;
    QCheckBox *m_iniciarWindows = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    Indicador *m_indicador = nullptr;
    ui::TrayIcon *m_tray = nullptr;
    QTimer *m_animacao = nullptr;
    int m_quadro = 0;
};

} // namespace docsync
