// The main window's logic of Orvanta: the start steps, the periodic and manual upload cycles, the
// two form posts, saving the settings, the company data and the log. No widget: the form binds to it.
#pragma once

#include "indicators/Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/net/HttpClient.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace indicators {

// The company shown on the "Empresa" tab: the first row of EMPRESA.
struct DadosEmpresa {
    QString fantasia, razao, cnpj, responsavel, email;
};

class TForm1 : public QObject {
    Q_OBJECT
public:
    // The log keeps its newest lines only: the program runs for months.
    static constexpr int kMaxLinhasLog = 1000;
    static constexpr int kIniciarMs = 500;
    static QString nomePrograma() { return QStringLiteral("Orvanta"); }
    static const QByteArray kAccept;
    static const QByteArray kUserAgent;

    // `ini` is app.ini, `bancoIni` the Banco.ini the connection is read from.
    TForm1(const QString &ini, const QString &bancoIni, QObject *parent = nullptr);
    ~TForm1() override;

    // Start: connect (a failure is logged, the program goes on), read app.ini, and switch the
    // upload on when `ligado` is "S" and `tempo` holds valid minutes.
    void FormCreate();
    // Every show: the company data; the first one starts the switch-on timer when the program
    // starts with the system.
    void FormShow();
    void tmrIniciarTimer();
    // The minimise step: off, the program ends; on, the window goes away and a balloon says so.
    void ApplicationEvents1Minimize();
    // One upload cycle of the timer: the next one comes `tempo` minutes after this one ended.
    void TimeGoTimer();
    // "Sincronizar com banco web": one cycle now, whatever `ligado` says.
    void cxBtn_syncClick();
    // A click on the title: posts the "JSON" tab as it stands; only a failure's text is logged.
    void tituloClick();
    // "LIGAR" ("S") and "DESLIGAR" ("N"): save every setting and end the program. False when
    // "LIGAR" finds no valid minutes or the password is not six digits (a message says so; nothing
    // is written).
    bool salvaConfiguracoes(const QString &ligado);
    // "Enviar dados da Empresa".
    bool insere_empresa();
    // The upload post; true when the trimmed reply is "1".
    bool insere_dados(const QString &email, const QString &json);

    Configuracao &config() { return m_config; }
    const QString &json() const { return m_json; }
    void setJson(const QString &json) { m_json = json; }
    DadosEmpresa &empresa() { return m_empresa; }
    // Whether the periodic upload is on ("DESLIGAR" shows).
    bool ligado() const { return m_ligado; }
    bool bIniciado() const { return m_bIniciado; }
    const QStringList &log() const { return m_log; }
    QTimer &timeGo() { return m_timeGo; }
    QTimer &tmrIniciar() { return m_tmrIniciar; }
    // When the timer brings the next cycle (invalid while the upload is off).
    const QDateTime &proximoCiclo() const { return m_proximo; }
    net::Options &opcoesHttp() { return m_http.options(); }
    db::Connection &conexao() { return m_conexao; }

    static void InciarComWindows(bool enable, const QString &executavel = {});

signals:
    void logAdicionado(const QString &linha);
    void configLida();
    void estadoMudou(bool ligado);
    void jsonMudou(const QString &json);
    void empresaLida();
    // Balloon text for the tray (only when "Notificação do Sync" is checked).
    void balao(const QString &texto);
    // The window goes to the tray (the upload is on and runs unseen).
    void esconder();
    // The program ends.
    void encerrar();

private:
    void adicionaLog(const QString &linha);
    void InsereAcerto(const QString &texto);
    void mensagens(const QString &texto);
    // Builds the text and posts it; false on any failure (logged), nothing posted when the build failed.
    bool sincroniza();
    bool liga();
    void carregaEmpresa();
    bool posta(const net::FormFields &campos, const QString &endereco, const QString &falha);

    QString m_ini;
    QString m_bancoIni;
    Configuracao m_config;
    db::Connection m_conexao;
    net::HttpClient m_http;
    QString m_json;
    DadosEmpresa m_empresa;
    bool m_ligado = false;
    bool m_bIniciado = false;
    QStringList m_log;
    QTimer m_timeGo;
    QTimer m_tmrIniciar;
    QDateTime m_proximo;
};

// "dd/mm/yyyy hh:mm:ss" of now.
QString dataHora();

} // namespace indicators
