// The window of Orvanta: the title, the manual upload button, the log, the tabs "Configurações",
// "JSON" and "Empresa", and the tray icon with its balloons.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class TrayIcon;
}

namespace indicators {

class TForm1;

class OrvantaForm : public QWidget {
    Q_OBJECT
public:
    explicit OrvantaForm(TForm1 &logica, QWidget *parent = nullptr);
    ~OrvantaForm() override;

    // Creation as the program does it: the logic's start steps, then the first show unless the
    // upload runs on unseen.
    void FormCreate();

    QTabWidget *abas() const { return m_abas; }
    QPlainTextEdit *memoLog() const { return m_log; }
    QPlainTextEdit *memoJson() const { return m_json; }
    QPushButton *botaoLigar() const { return m_ligar; }
    QLineEdit *campo(const QString &nome) const;
    QCheckBox *opcao(const QString &nome) const;
    QPushButton *botao(const QString &texto) const;
    QLabel *titulo() const { return m_titulo; }
    ui::TrayIcon *tray() const { return m_tray; }

    // The tray menu's entries.
    void RestaurarAplicacao();
    void SairDaAplicacao();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *criarConfiguracoes();
    QWidget *criarEmpresa();
    void criarTray();
    void mostrarConfig();
    void mostrarEmpresa();
    void mostrarEstado(bool ligado);
    void LigarClick();
    void mostrarBalao(const QString &texto);
    void esconder();

    TForm1 &m_logica;
    QLabel *m_titulo = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QPlainTextEdit *m_json = nullptr;
    QTabWidget *m_abas = nullptr;
    QPushButton *m_ligar = nullptr;
    QLineEdit *m_tempo = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_api = nullptr;
    QLineEdit *m_api2 = nullptr;
    QLineEdit *m_senha = nullptr;
    QCheckBox *m_iniciarWindows = nullptr;
    QCheckBox *m_sincVendas = nullptr;
    QCheckBox *m_sincNFe = nullptr;
    QCheckBox *m_notificacao = nullptr;
    QLineEdit *m_fantasia = nullptr;
    QLineEdit *m_razao = nullptr;
    QLineEdit *m_cnpj = nullptr;
    QLineEdit *m_responsavel = nullptr;
    QLineEdit *m_emailEmpresa = nullptr;
    ui::TrayIcon *m_tray = nullptr;
    bool m_saindo = false;
};

} // namespace indicators
