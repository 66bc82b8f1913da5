// The start-up timer chain of the main window and the start of the outside programs.
#include "apps/Ridadaroda/TimersPrincipal.h"

#include "core/Atualiza.h"
#include "core/Dados.h"

#include "platform/base/Paths.h"
#include "platform/os/Processes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <thread>

using namespace core;

namespace backoffice {

TimersPrincipal::TimersPrincipal(TDados &dados) : m_dados(dados)
{
    verificaAtualizacao = [this] { verificaAtualizacaoPadrao(); };
    inicia = [](const QString &caminho) { return os::startDetached(caminho); };
    abreEndereco = [](const QString &endereco) { return os::openDocument(endereco); };
}

qint64 TimersPrincipal::avanca()
{
    // A handler may enable its successor, which then waits its own full interval.
    if (inicio.venceu())
        inicioTimer();
    if (Timer3.venceu())
        Timer3Timer();
    if (Timer1.venceu())
        Timer1Timer();
    if (tmrWhatsServer.venceu())
        tmrWhatsServerTimer();
    qint64 proximo = -1;
    for (const Temporizador *t : {&inicio, &Timer3, &Timer1, &tmrWhatsServer}) {
        const qint64 r = t->restante();
        if (r >= 0 && (proximo < 0 || r < proximo))
            proximo = r;
    }
    return proximo;
}

void TimersPrincipal::inicioTimer()
{
    inicio.desliga();
    Timer3.liga();
}

void TimersPrincipal::Timer3Timer()
{
    Timer3.desliga();
    try {
        if (!textoConfig("FTP_SERVIDOR").trimmed().isEmpty())
            verificaAtualizacao();
    } catch (...) {
        // The check at start-up is a courtesy: an unreachable or refusing server must not
        // bother the user nor stop the chain.
    }
    Timer1.liga();
}

void TimersPrincipal::verificaAtualizacaoPadrao()
{
    // The datasets are read here, on the window's thread; only the transfer leaves it.
    auto atualizador = std::make_shared<TFrmAtualiza>(m_dados);
    atualizador->FormCreate();
    atualizador->FormShow();
    if (atualizador->UrlUpdate.isEmpty())
        return;
    auto dataServidor = std::make_shared<QString>();
    const std::weak_ptr<bool> vivo = m_vivo;
    emSegundoPlano(
        [atualizador, dataServidor] {
            try {
                *dataServidor = atualizador->consultaDataServidor();
            } catch (const base::Error &) {
                // An unreachable or refusing server: as if it offered nothing (see Timer3Timer).
            }
        },
        [this, vivo, atualizador, dataServidor] {
            if (vivo.expired())
                return;
            try {
                if (atualizador->comparaDataServidor(*dataServidor, false) && mostraAtualizador)
                    mostraAtualizador(*atualizador);
            } catch (const base::Error &) {
                // The courtesy check stays silent, as the chain's own catch does.
            }
        });
}

void TimersPrincipal::segundoPlano(std::function<void()> trabalho, std::function<void()> depois)
{
    QObject *app = QCoreApplication::instance();
    std::thread([trabalho = std::move(trabalho), depois = std::move(depois), app = QPointer<QObject>(app)]() mutable {
        trabalho();
        if (app)
            QMetaObject::invokeMethod(app, std::move(depois), Qt::QueuedConnection);
    }).detach();
}

void TimersPrincipal::Timer1Timer()
{
    Timer1.desliga();
    tmrWhatsServer.liga();
}

void TimersPrincipal::tmrWhatsServerTimer()
{
    tmrWhatsServer.desliga();
    try {
        if (textoEmpresa("USA_WHATS") == QLatin1String("S") && !emExecucao(quellon()))
            iniciaSeExiste(quellon());
        if (textoEmpresa("AUTOPECAS") == segmentoRestaurante() && !emExecucao(marvane()))
            iniciaSeExiste(marvane());
    } catch (const base::Error &) {
        // Nothing tells the user about the outside programs; the next sign-in tries again.
    }
}

bool TimersPrincipal::ProcessoEmExecucao(const QString &nome)
{
    return os::isProgramRunning(nome);
}

void TimersPrincipal::MnWhatsAppClick()
{
    iniciaSeExiste(quellon());
}

void TimersPrincipal::MnTeinamentosClick()
{
    const QString endereco = textoConfig("LINK_TREINAMENTO").trimmed();
    const QUrl url(endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // Only a web address goes to the desktop's handler: a stored local path or other scheme
    // could otherwise open or run whatever the setting names.
    if (endereco.isEmpty() || !url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return;
    abreEndereco(endereco);
}

void TimersPrincipal::iniciaSeExiste(const QString &nome)
{
    const QString caminho = base::pathJoin(base::programFolder(), nome);
    if (QFileInfo(caminho).isFile())
        inicia(caminho);
}

QString TimersPrincipal::textoEmpresa(const char *campo)
{
    db::Query &empresa = m_dados.qryEmpresa;
    if (!empresa.active() || empresa.isEmpty())
        return {};
    const db::Field *f = empresa.findField(QString::fromLatin1(campo));
    return f ? empresa.fieldByName(QString::fromLatin1(campo)).asString() : QString();
}

QString TimersPrincipal::textoConfig(const char *campo)
{
    db::Query &config = m_dados.qryParametro;
    if (!config.active())
        config.open();
    if (config.isEmpty())
        return {};
    return config.fieldByName(QString::fromLatin1(campo)).asString();
}

} // namespace backoffice
