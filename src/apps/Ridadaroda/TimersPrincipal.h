// The main window's one-shot timer chain (start delay, update check, outside programs) and the
// outside programs it starts: the WhatsApp sender Quellon and Marvane of restaurant businesses.
#pragma once

#include "core/Temporizador.h"

#include <QString>

#include <functional>
#include <memory>

namespace core {
class TDados;
class TFrmAtualiza;
}

namespace backoffice {

class TimersPrincipal {
public:
    // The outside programs' file names in the program's folder.
    static QString quellon() { return QStringLiteral("Quellon"); }
    static QString marvane() { return QStringLiteral("Marvane"); }
    static QString segmentoRestaurante() { return QStringLiteral("Restaurante/Lanchonete"); }

    explicit TimersPrincipal(core::TDados &dados);

    // Each disables itself before it acts and only its predecessor enables it again.
    core::Temporizador inicio{5000};         // the start delay, enabled at the first showing
    core::Temporizador Timer3{5000};         // the update check
    core::Temporizador Timer1{2500};         // enabled by Timer3 and by "Trocar de Usuário"
    core::Temporizador tmrWhatsServer{5000}; // the start of the outside programs

    // Runs the handler of every timer that has fallen due, in chain order; the milliseconds
    // until the next one falls due, -1 when none is enabled.
    qint64 avanca();

    void inicioTimer();
    void Timer3Timer();
    void Timer1Timer();
    void tmrWhatsServerTimer();

    // True when a running process has this executable name (any letter case); every process
    // the system lists is looked at.
    static bool ProcessoEmExecucao(const QString &nome);

    // "Abrir WhatsApp": starts the sender when its file exists, without the other checks.
    void MnWhatsAppClick();
    // "Vídeos de Treinamento": the web address of CONFIG.LINK_TREINAMENTO in the default
    // handler; nothing for an empty text or one that is not an http(s) address.
    void MnTeinamentosClick();

    // The edges, replaced by tests: the update check (the default asks the updater and shows it
    // through mostraAtualizador when the server offers a newer package; the transfer runs
    // through emSegundoPlano, so the window is never frozen by a slow server), the process
    // check, the program start and the web-address handler.
    std::function<void()> verificaAtualizacao;
    // Runs `trabalho` off the window's thread, then `depois` back on it.
    std::function<void(std::function<void()> trabalho, std::function<void()> depois)> emSegundoPlano =
        &TimersPrincipal::segundoPlano;
    // The default: a worker thread of its own; `depois` is queued to the application's thread.
    static void segundoPlano(std::function<void()> trabalho, std::function<void()> depois);
    std::function<void(core::TFrmAtualiza &)> mostraAtualizador;
    std::function<bool(const QString &nome)> emExecucao = &TimersPrincipal::ProcessoEmExecucao;
    std::function<bool(const QString &caminho)> inicia;
    std::function<bool(const QString &endereco)> abreEndereco;

private:
    void verificaAtualizacaoPadrao();
    // Starts `nome` from the program's folder when the file is there; nothing is shown.
    void iniciaSeExiste(const QString &nome);
    QString textoEmpresa(const char *campo);
    QString textoConfig(const char *campo);
    core::TDados &m_dados;
    // Lets an answer that arrives after the window has gone find nobody to show it to.
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};

} // namespace backoffice
