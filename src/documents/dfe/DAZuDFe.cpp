// The document-component base: settings and SSL object, saving, logging and e-mail.
#include "documents/dfe/DAZuDFe.h"

#include "documents/dfe/FusoHorario.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/net/Mail.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace dfe {

using namespace Qt::StringLiterals;

TDAZuDFe::TDAZuDFe() = default;
TDAZuDFe::~TDAZuDFe() = default;

// Reached through the virtual call in Configuracoes() on first use rather than from the
// constructor, where an override in a derived component would not yet be dispatched to.
std::unique_ptr<TConfiguracoes> TDAZuDFe::CriarConfiguracoes()
{
    return std::make_unique<TConfiguracoes>(this);
}

TConfiguracoes &TDAZuDFe::Configuracoes()
{
    if (!m_configuracoes) {
        // The pointer must be stored before carregarSSL() runs, because that method reads the
        // settings straight from m_configuracoes.
        m_configuracoes = CriarConfiguracoes();
        carregarSSL();
    }
    return *m_configuracoes;
}

// From here on every setter of the settings pushes its change itself.
void TDAZuDFe::carregarSSL()
{
    const TCertificadosConf &c = m_configuracoes->Certificados();
    const TWebServicesConf &w = m_configuracoes->WebServices();
    const TGeralConf &g = m_configuracoes->Geral();
    m_ssl.URLPFX = c.URLPFX();
    m_ssl.ArquivoPFX = c.ArquivoPFX();
    m_ssl.DadosPFX = c.DadosPFX();
    m_ssl.NumeroSerie = c.NumeroSerie();
    m_ssl.Senha = c.Senha();
    // Taken from the component's own virtual method, not from the settings; the base class returns
    // an empty text.
    m_ssl.NameSpaceURI = GetNameSpaceURI();
    m_ssl.ProxyHost = w.ProxyHost();
    m_ssl.ProxyPass = w.ProxyPass();
    m_ssl.ProxyPort = w.ProxyPort();
    m_ssl.ProxyUser = w.ProxyUser();
    m_ssl.TimeOut = w.TimeOut();
    m_ssl.TimeOutPorThread = w.TimeOutPorThread();
    m_ssl.SSLType = w.SSLType();
    m_ssl.SSLCryptLib = g.SSLCryptLib();
    m_ssl.SSLHttpLib = g.SSLHttpLib();
    m_ssl.SSLXmlSignLib = g.SSLXmlSignLib();
    m_ssl.DescarregarCertificado();
}

void TDAZuDFe::FazerLog(const QString &Msg, bool &Tratado)
{
    // Whatever the caller had in Tratado is discarded, so an empty message or a missing handler
    // reports the message as not handled.
    Tratado = false;
    if (!Msg.isEmpty() && OnGerarLog)
        OnGerarLog(Msg, Tratado);
}

// Returns normally when the log handler sets Tratado, so callers need their own exit after the
// call. E may be null; otherwise its text follows Msg on a new line. Only the log line carries the
// "ERRO: " prefix, not the exception.
void TDAZuDFe::GerarException(const QString &Msg, const std::exception *E)
{
    QString texto = Msg;
    if (E) {
        const auto *erro = dynamic_cast<const base::Error *>(E);
        texto += u'\n' + (erro ? erro->message() : QString::fromLocal8Bit(E->what()));
    }
    bool tratado = false;
    FazerLog(u"ERRO: "_s + texto, tratado);
    if (!tratado)
        throw EDAZuDFeException(texto);
}

bool TDAZuDFe::Gravar(const QString &NomeArquivo, const QString &ConteudoXML, const QString &aPath,
                      bool ConteudoEhUTF8)
{
    Q_UNUSED(ConteudoEhUTF8); // the text is Unicode here: it is written as UTF-8 either way
    try {
        // Backslashes become slashes so that a Windows path is split the same on every platform:
        // "notas\a.xml" gives the folder "notas" and the file "a.xml".
        const QFileInfo info(QString(NomeArquivo).replace(u'\\', u'/'));
        if (info.fileName().isEmpty())
            throw EDAZuDFeException(u"Nome de arquivo não informado"_s);
        // QFileInfo::path() answers "." for a bare file name, which would hide the fallbacks. The
        // folder therefore comes from the name if it has one, then from aPath, then from
        // PathSalvar().
        QString pasta = NomeArquivo.contains(u'/') || NomeArquivo.contains(u'\\') ? info.path() : QString();
        if (pasta.isEmpty())
            pasta = aPath;
        if (pasta.isEmpty())
            pasta = Configuracoes().Arquivos().PathSalvar();
        // The content is saved as given: a signed document must keep every character it was signed with.
        QString texto = ConteudoXML;
        static const QRegularExpression declaracaoUtf8(u"^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']utf-8[\"']"_s,
                                                       QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression declaracao(u"^\\s*<\\?xml[^>]*\\?>"_s);
        // The usual UTF-8 declaration takes 38 characters, so the first 50 are enough to find it
        // without scanning the whole document.
        if (!declaracaoUtf8.match(texto.left(50)).hasMatch()) {
            // A declaration of another encoding would now be false, and a second one invalid.
            texto.remove(declaracao);
            texto.prepend(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
        }
        if (!QDir().mkpath(pasta))
            throw EDAZuDFeException(u"Não foi possível criar a pasta: "_s + pasta);
        base::writeFileAtomically(base::pathJoin(pasta, info.fileName()), texto.toUtf8());
        return true;
    } catch (const std::exception &e) {
        // Failures raised inside the try also arrive here, so a missing name is reported as "Erro
        // ao salvar." plus its own text. The false below is reached only when the log handler took
        // the error.
        GerarException(u"Erro ao salvar."_s, &e);
        return false;
    }
}

void TDAZuDFe::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                           const QStringList &sCC, const QStringList &Anexos, QIODevice *StreamNFe,
                           const QString &NomeArq, const QStringList &sReplyTo, const QStringList &sBCC)
{
    if (!MAIL || !MAIL->Mail)
        GerarException(u"Componente DAZuMail não associado"_s);
    // Tested again because GerarException returns when the handler took the error, and MAIL is
    // dereferenced below.
    if (!MAIL || !MAIL->Mail)
        return;
    net::MailMessage m;
    m.from = net::MailAddress(MAIL->From, MAIL->FromName);
    m.to = {net::MailAddress(sPara)};
    for (const QString &d : MAIL->Destinatarios)
        if (!d.trimmed().isEmpty())
            m.to << net::MailAddress(d.trimmed());
    m.subject = sAssunto;
    m.readConfirmation = MAIL->ConfirmacaoLeitura;
    if (!sMensagem.isEmpty() && MAIL->SomenteTexto) {
        m.textBody = sMensagem.join(u"\r\n"_s);
    } else if (!sMensagem.isEmpty()) {
        m.htmlBody = sMensagem.join(u"\r\n"_s);
        static const QRegularExpression marcas(u"<[^>]*>"_s);
        // The plain alternative is the HTML with its tags cut out: "<b>Nota</b>" becomes "Nota".
        m.textBody = QString(m.htmlBody).remove(marcas);
    }
    if (StreamNFe) {
        if (!StreamNFe->isOpen())
            StreamNFe->open(QIODevice::ReadOnly);
        // Rewinds a stream that was already read, so the attachment holds it from the start. The
        // stream is left open for the caller.
        StreamNFe->seek(0);
        m.attachments << net::MailAttachment::bytes(NomeArq, StreamNFe->readAll());
    }
    for (const QString &anexo : Anexos)
        if (!anexo.trimmed().isEmpty())
            m.attachments << net::MailAttachment::file(anexo.trimmed());
    const auto enderecos = [](const QStringList &lista) {
        QList<net::MailAddress> r;
        for (const QString &e : lista)
            if (!e.trimmed().isEmpty())
                r << net::MailAddress(e.trimmed());
        return r;
    };
    m.cc = enderecos(sCC);
    m.bcc = enderecos(sBCC);
    m.replyTo = enderecos(sReplyTo);
    MAIL->Mail->send(m);
}

QDateTime TDAZuDFe::AgoraNoFusoConfigurado()
{
    const QDateTime agora = base::Clock::now();
    const TWebServicesConf &w = Configuracoes().WebServices();
    if (w.TimeZoneConf.ModoDeteccao == dfe::tzSistema)
        return agora;
    const QString fuso = w.TimeZoneConf.ModoDeteccao == dfe::tzManual ? w.TimeZoneConf.TimeZoneStr
                                                                            : dfe::GetUTCDaUF(w.UF(), agora);
    static const QRegularExpression forma(u"^([+-])(\\d{2}):(\\d{2})$"_s);
    const QRegularExpressionMatch m = forma.match(fuso.trimmed());
    if (!m.hasMatch())
        return agora;
    // The sign covers hours and minutes alike: "-03:30" gives -(10800 + 1800) = -12600 seconds.
    const int segundos = (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == u"-" ? -1 : 1);
    const QDateTime noFuso = agora.toUTC().addSecs(segundos);
    // Keeps only the shifted date and time, dropping the UTC mark: 15:00 UTC at "-03:00" returns
    // 12:00 with no offset attached.
    return QDateTime(noFuso.date(), noFuso.time());
}

} // namespace dfe
