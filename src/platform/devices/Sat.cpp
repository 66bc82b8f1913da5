// The SAT/MF-e driver.
#include "platform/devices/Sat.h"

#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/base/Text.h"
#include "platform/devices/ArquivoLog.h"
#include "platform/devices/SatBiblioteca.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/net/LogMask.h"

#include <QDir>
#include <QRegularExpression>

namespace devices {

namespace {

// Fields of the answers that carry a CF-e (sale and cancellation).
constexpr int kCampoBase64 = 6;
constexpr int kCampoChave = 8;

// The key of the answer's "CFe…" field: its digits and the letters of an alphanumeric CNPJ,
// without the prefix.
QString chaveSemPrefixo(const QString &campo)
{
    QString chave = fiscalutil::documentoSemPontuacao(campo);
    // Drops leading characters up to the first digit, so a prefix such as "CFe" goes while letters
    // further in stay. A field without digits gives an empty key.
    while (!chave.isEmpty() && !chave.front().isDigit())
        chave.remove(0, 1);
    return chave;
}

// The value must stay an int inside the QVariant: SatBiblioteca chooses the C function's form from
// the stored type, 'i' for an int and 's' for the rest.
SatParametro inteiro(const char *nome, int valor)
{
    return {QString::fromLatin1(nome), QVariant(valor)};
}

// With secreto set, executa logs the mask in place of the value and also has the value masked in
// the line that logs the answer.
SatParametro texto(const char *nome, const QByteArray &valor, bool secreto = false)
{
    return {QString::fromLatin1(nome), QVariant(valor), secreto};
}

// Documents in a log line become their size: they carry the application's signature, which
// never reaches a log, and inside Base64 no mask could find it.
QString resumo(const QString &valor)
{
    constexpr int kMaximo = 120;
    // A value of 120 characters is still shown whole; one of 121 becomes "<121 caracteres>".
    return valor.size() <= kMaximo ? valor : QStringLiteral("<%1 caracteres>").arg(valor.size());
}

} // namespace

Sat::Sat() = default;
Sat::~Sat() = default;

void Sat::Inicializar()
{
    // Does nothing while already open, so a new Modelo or NomeDLL takes effect after
    // DesInicializar. executa calls this itself, which makes an explicit call optional.
    if (m_meio)
        return;
    switch (Modelo) {
    case SatModelo::satNenhum:
        throw base::Error(QStringLiteral("Modelo do SAT não definido (satNenhum)."));
    case SatModelo::satDinamico_stdcall:
        throw base::Error(QStringLiteral(
            "O modelo satDinamico_stdcall só existe no Windows. Use satDinamico_cdecl com a biblioteca do SAT para Linux."));
    case SatModelo::satDinamico_cdecl:
        // If the constructor throws, m_meio stays null and the next call tries again.
        m_meio = std::make_unique<SatBiblioteca>(NomeDLL);
        break;
    case SatModelo::mfe_Integrador_XML:
        m_meio = std::make_unique<Integrador>(ConfigIntegrador);
        break;
    }
    log(QStringLiteral("Inicializar"), {});
}

void Sat::DesInicializar()
{
    if (m_meio)
        log(QStringLiteral("DesInicializar"), {});
    m_meio.reset();
}

bool Sat::Inicializado() const
{
    return m_meio != nullptr;
}

// A callback that is not set and one that answers nothing are treated alike: the exception stops
// the call before it reaches the device.
QByteArray Sat::codigoDeAtivacao() const
{
    const QByteArray codigo = OnGetcodigoDeAtivacao ? OnGetcodigoDeAtivacao() : QByteArray();
    if (codigo.isEmpty())
        throw base::Error(QStringLiteral("Código de ativação do SAT não informado."));
    return codigo;
}

// Runs one device function: puts the session number and, with comCodigo, the activation code ahead
// of the caller's parameters, logs, calls, and reads the answer into m_resposta. The order matters
// because SatBiblioteca passes parameters by position: ConsultarNumeroSessao goes out as session,
// code, cNumeroDeSessao, the form "isi".
QString Sat::executa(const QString &metodo, QList<SatParametro> parametros, bool comCodigo)
{
    Inicializar();
    // Six digits, and never the previous call's: the device refuses a session number it has just seen.
    int sessao = base::Clock::randomInt(100000, 999999);
    // A repeated number moves up by one and wraps at the top: 999999 drawn twice running becomes
    // 100000.
    if (sessao == m_sessao)
        sessao = sessao == 999999 ? 100000 : sessao + 1;
    // Stored before the call, so numeroSessao() gives this number even if a later step throws.
    m_sessao = sessao;
    QList<QByteArray> segredos;
    if (comCodigo) {
        const QByteArray codigo = codigoDeAtivacao();
        segredos.append(codigo);
        parametros.prepend(texto("codigoDeAtivacao", codigo, true));
    }
    // Prepended after the code so that it ends up in front of it.
    parametros.prepend(inteiro("numeroSessao", sessao));
    for (const SatParametro &p : parametros)
        if (p.secreto)
            segredos.append(p.valor.toByteArray());

    QStringList mostrados;
    for (const SatParametro &p : parametros)
        mostrados << p.nome + u'=' + (p.secreto ? QString::fromLatin1(net::kMask) : resumo(p.valor.toString()));
    log(QStringLiteral("%1(%2)").arg(metodo, mostrados.join(QStringLiteral(", "))), segredos);

    const QByteArray bruto = m_meio->chamar({metodo, parametros});
    // The device answers in the code page the sale data went in.
    const QString textoResposta = Config.EhUTF8 ? QString::fromUtf8(bruto)
                                                : base::fromUnicodeOrWindows1252(bruto);
    // An exception before this point leaves the previous answer in Resposta().
    m_resposta = interpretaRespostaSat(textoResposta);
    QStringList campos;
    // Shortened field by field, so a long Base64 document does not hide the short fields around
    // it.
    for (const QString &c : m_resposta.campos)
        campos << resumo(c);
    log(QStringLiteral("%1 <- %2").arg(metodo, campos.join(u'|')), segredos);
    return textoResposta;
}

void Sat::log(const QString &linha, const QList<QByteArray> &segredos) const
{
    if (!ArqLOG.trimmed().isEmpty())
        gravaLog(ArqLOG, QString::fromUtf8(net::maskSecrets(linha.toUtf8(), segredos)));
}

// Must follow comSignAC, which reads its input as UTF-8; in the other order accented letters in
// Windows-1252 would be misread.
QByteArray Sat::textoDoDispositivo(const QByteArray &xmlUtf8) const
{
    if (Config.EhUTF8)
        return xmlUtf8;
    return base::toWindows1252(QString::fromUtf8(xmlUtf8), '?');
}

QByteArray Sat::comSignAC(const QByteArray &dados) const
{
    // The application's signature is filled in here, from the program, when the data left it blank.
    static const QRegularExpression vazio(QStringLiteral("<signAC\\s*/>|<signAC>\\s*</signAC>"));
    QString xml = QString::fromUtf8(dados);
    // Data without a blank signAC element comes back byte for byte, and OnGetsignAC is not asked.
    if (!xml.contains(vazio))
        return dados;
    const QByteArray sign = OnGetsignAC ? OnGetsignAC() : QByteArray();
    if (sign.isEmpty())
        throw base::Error(QStringLiteral("Assinatura do Aplicativo Comercial (signAC) não informada."));
    xml.replace(vazio, QStringLiteral("<signAC>%1</signAC>").arg(QString::fromLatin1(sign).toHtmlEscaped()));
    return xml.toUtf8();
}

// Reads the CF-e from m_resposta, so it must run right after the executa that brought it. destino
// is filled before the file work, so a failed write still leaves the document in memory. With the
// prefix "AD" the file is named "AD", the key without "CFe", then ".xml".
void Sat::guardaCFe(int indiceBase64, QByteArray &destino, const QString &pasta, const QString &prefixo)
{
    destino = QByteArray::fromBase64(m_resposta.campo(indiceBase64).trimmed().toLatin1());
    if (destino.isEmpty())
        throw base::Error(QStringLiteral("O SAT não devolveu o CF-e na resposta %1.").arg(m_resposta.codigoDeRetorno));
    if (pasta.trimmed().isEmpty())
        return;
    QDir().mkpath(pasta);
    m_arquivoCFe = base::pathJoin(pasta, prefixo + chaveSemPrefixo(m_resposta.campo(kCampoChave)) + QStringLiteral(".xml"));
    base::writeFileAtomically(m_arquivoCFe, destino);
}

QString Sat::AtivarSAT(int subComando, const QString &cnpj, int cUF)
{
    // comCodigo is false because the code does not come second here: the order is session,
    // subComando, code, CNPJ, cUF, the form "iissi".
    return executa(QStringLiteral("AtivarSAT"),
                   {inteiro("subComando", subComando), texto("codigoDeAtivacao", codigoDeAtivacao(), true),
                    texto("CNPJ", fiscalutil::documentoSemPontuacao(cnpj).toLatin1()), inteiro("cUF", cUF)},
                   false);
}

QString Sat::ComunicarCertificadoICPBRASIL(const QByteArray &certificado)
{
    return executa(QStringLiteral("ComunicarCertificadoICPBRASIL"), {texto("certificado", certificado)});
}

QString Sat::EnviarDadosVenda(const QByteArray &dadosVenda)
{
    // Cleared before anything can throw, so a failed or refused sale does not leave an earlier
    // CF-e to be taken for its own.
    m_cfe.clear();
    m_arquivoCFe.clear();
    const QByteArray dados = textoDoDispositivo(comSignAC(dadosVenda));
    const QString r = executa(QStringLiteral("EnviarDadosVenda"), {texto("dadosVenda", dados, false)});
    if (!PastaEnvio.trimmed().isEmpty()) {
        QDir().mkpath(PastaEnvio);
        // Written after the call because executa draws the session number that names the file:
        // 123456 gives "123456-env.xml". The copy holds the data as sent, with signature and code
        // page applied, whatever code the device answered.
        base::writeFileAtomically(base::pathJoin(PastaEnvio, QStringLiteral("%1-env.xml").arg(m_sessao)), dados);
    }
    // Other codes raise nothing here; the caller must look at Resposta().
    if (m_resposta.codigoDeRetorno == 6000)
        guardaCFe(kCampoBase64, m_cfe, PastaCFeVenda, PrefixoArqCFe);
    return r;
}

QString Sat::CancelarUltimaVenda(const QString &chave, const QByteArray &dadosCancelamento)
{
    // m_cfe is left alone, so the sale's CF-e can still be read. m_arquivoCFe serves both
    // operations and from here on concerns the cancellation.
    m_cfeCancelado.clear();
    m_arquivoCFe.clear();
    const QByteArray dados = textoDoDispositivo(comSignAC(dadosCancelamento));
    const QString r = executa(QStringLiteral("CancelarUltimaVenda"),
                              {texto("chave", chave.toLatin1()), texto("dadosCancelamento", dados)});
    if (m_resposta.codigoDeRetorno == 7000)
        guardaCFe(kCampoBase64, m_cfeCancelado, PastaCFeCancelamento, PrefixoArqCFeCanc);
    return r;
}

QString Sat::ConsultarSAT()
{
    // Goes out with the session number alone, so it works without OnGetcodigoDeAtivacao.
    return executa(QStringLiteral("ConsultarSAT"), {}, false);
}

QString Sat::TesteFimAFim(const QByteArray &dadosVenda)
{
    // Prepares the data just as a sale does but stores no CF-e; those of earlier calls stay as
    // they were.
    return executa(QStringLiteral("TesteFimAFim"), {texto("dadosVenda", textoDoDispositivo(comSignAC(dadosVenda)))});
}

QString Sat::ConsultarStatusOperacional()
{
    return executa(QStringLiteral("ConsultarStatusOperacional"), {});
}

QString Sat::ConsultarNumeroSessao(int numeroSessao)
{
    // The query draws a session number of its own, so numeroSessao() afterwards gives the query's
    // number and not the one asked about.
    return executa(QStringLiteral("ConsultarNumeroSessao"), {inteiro("cNumeroDeSessao", numeroSessao)});
}

QString Sat::ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao)
{
    // Sent as written: the configuration declares UTF-8 and carries credentials (Wi-Fi pass phrase,
    // PPPoE and proxy passwords) that a change of code page would alter and that no log may hold.
    return executa(QStringLiteral("ConfigurarInterfaceDeRede"), {texto("dadosConfiguracao", dadosConfiguracao, true)});
}

QString Sat::AssociarAssinatura(const QString &cnpjValue, const QByteArray &assinaturaCNPJs)
{
    // Both texts follow the session and the code, the form "isss".
    return executa(QStringLiteral("AssociarAssinatura"),
                   {texto("CNPJvalue", fiscalutil::documentoSemPontuacao(cnpjValue).toLatin1()),
                    texto("assinaturaCNPJs", assinaturaCNPJs, true)});
}

QString Sat::AtualizarSoftwareSAT()
{
    return executa(QStringLiteral("AtualizarSoftwareSAT"), {});
}

QString Sat::ExtrairLogs()
{
    return executa(QStringLiteral("ExtrairLogs"), {});
}

QString Sat::BloquearSAT()
{
    return executa(QStringLiteral("BloquearSAT"), {});
}

QString Sat::DesbloquearSAT()
{
    return executa(QStringLiteral("DesbloquearSAT"), {});
}

QString Sat::TrocarCodigoDeAtivacao(int opcao, const QByteArray &novoCodigo)
{
    // The current code is prepended by executa, giving the form "isiss". The new code is sent
    // twice, the second time as its confirmation, and is marked secret in both places.
    return executa(QStringLiteral("TrocarCodigoDeAtivacao"),
                   {inteiro("opcao", opcao), texto("novoCodigo", novoCodigo, true),
                    texto("confNovoCodigo", novoCodigo, true)});
}

} // namespace devices
