// The NF-e component's answers to the base: settings, model name, namespace and schemas.
#include "documents/nfe/DAZuNFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"

#include <QCryptographicHash>

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;

// Configuracoes() casts the base's settings to TConfiguracoesNFe without a check, so this must
// keep creating that class or one derived from it.
std::unique_ptr<TConfiguracoes> TDAZuNFe::CriarConfiguracoes()
{
    return std::make_unique<TConfiguracoesNFe>(this);
}

QString TDAZuNFe::GetNomeModeloDFe() const
{
    // The cast is needed because Configuracoes() is not const; nothing is changed through it.
    auto *self = const_cast<TDAZuNFe *>(this);
    return docfiscal::ModeloDFToPrefixo(self->Configuracoes().Geral().ModeloDF());
}

QString TDAZuNFe::GetNameSpaceURI() const
{
    return u"http://www.portalfiscal.inf.br/nfe"_s;
}

QString TDAZuNFe::SchemaDoServico(const QString &NomeServico) const
{
    bool ok = false;
    const docfiscal::TLayOut layout = docfiscal::ServicoToLayOut(ok, NomeServico);
    if (!ok)
        return {};
    // A service the layout table knows can still have no schema. schErro then becomes an empty
    // name, the same answer as for an unknown service.
    const docfiscal::TSchemaNFe schema = docfiscal::LayOutToSchema(layout);
    return schema == docfiscal::schErro ? QString() : docfiscal::SchemaNFeToStr(schema);
}

bool TDAZuNFe::EhAutorizacao(docfiscal::TpcnVersaoDF AVersao, docfiscal::TpcnModeloDF AModelo, int AUFCodigo)
{
    if (AModelo == docfiscal::moNFCe && AVersao == docfiscal::ve310)
        return AUFCodigo != 13;
    // Compares enumerators, so the versions must stay declared in ascending order. An NFC-e of
    // 4.00 skips the state test above and gives true here for every state.
    return AVersao >= docfiscal::ve310;
}

QString TDAZuNFe::GerarNomeArqSchema(docfiscal::TLayOut ALayOut, double VersaoServico)
{
    // Goes from layout to service name to schema base name, so that the table in SchemaDoServico
    // is the only place that pairs them.
    const QString base = SchemaDoServico(docfiscal::LayOutToServico(ALayOut));
    if (base.isEmpty())
        return {};
    // A local copy goes to the lookup, so the caller's version stays as it was.
    double versao = VersaoServico;
    QString arquivo;
    LerVersaoSchema(base, versao, arquivo);
    return arquivo;
}

void TDAZuNFe::LerServicoDeParams(docfiscal::TLayOut LayOutServico, double &Versao, QString &URL, QString &Servico,
                                  QString &SoapAction)
{
    TConfiguracoesNFe &conf = Configuracoes();
    // The state's own authority is the default; the two SVC emission forms replace it, whatever
    // the state.
    QString autorizador = conf.WebServices().UF();
    if (conf.Geral().FormaEmissao == dfe::teSVCAN)
        autorizador = u"SVC-AN"_s;
    else if (conf.Geral().FormaEmissao == dfe::teSVCRS)
        autorizador = u"SVC-RS"_s;
    // Whatever the caller passed in is overwritten: the lookup starts from the configured layout
    // version, with the three texts emptied so that no earlier endpoint survives in them.
    Versao = docfiscal::VersaoDFToDbl(conf.Geral().VersaoDF);
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    LerServicoDeParams(GetNomeModeloDFe(), autorizador, conf.WebServices().Ambiente,
                       docfiscal::LayOutToServico(LayOutServico), Versao, URL, Servico, SoapAction);
}

QString TDAZuNFe::LerVersaoDeParams(docfiscal::TLayOut LayOutServico)
{
    // Asks for the configured state under every emission form; the SVC replacement made in
    // LerServicoDeParams does not apply here. A version of 4 comes back as "4.00".
    TConfiguracoesNFe &conf = Configuracoes();
    const double versao = LerVersaoDeParams(GetNomeModeloDFe(), conf.WebServices().UF(), conf.WebServices().Ambiente,
                                            docfiscal::LayOutToServico(LayOutServico),
                                            docfiscal::VersaoDFToDbl(conf.Geral().VersaoDF));
    return QString::number(versao, 'f', 2);
}

docfiscal::TpcnVersaoQrCode TDAZuNFe::AjustarVersaoQRCode(docfiscal::TpcnVersaoQrCode AVersaoQRCode,
                                                          docfiscal::TpcnVersaoDF AVersaoXML)
{
    // std::max works on the enumerators' order. With layout 4.00, veqr000 is raised to veqr100 and
    // veqr200 stays; with 3.10 the result is veqr000 whatever is configured.
    if (AVersaoXML >= docfiscal::ve400)
        return std::max(AVersaoQRCode, docfiscal::veqr100);
    return docfiscal::veqr000;
}

namespace {

// A version number outside the table counts as 4.00, so the QR-code version derived from it is at
// least 1.
docfiscal::TpcnVersaoDF versaoDoLayout(double Versao)
{
    bool ok = false;
    const docfiscal::TpcnVersaoDF v = docfiscal::DblToVersaoDF(ok, Versao);
    return ok ? v : docfiscal::ve400;
}

// Encodes the characters of the text, not a number: each Latin-1 character gives two digits, so
// "20" becomes "3230".
QString hexadecimal(const QString &texto, bool minusculo)
{
    const QString hex = QString::fromLatin1(texto.toLatin1().toHex().toUpper());
    return minusculo ? hex.toLower() : hex;
}

// Rounds as Currency before going to double, and always writes a dot and two decimals: 10 gives
// "10.00".
QString valor2(base::Currency valor)
{
    return QString::number(valor.round(2).toDouble(), 'f', 2);
}

} // namespace

QString TDAZuNFe::GetURLConsultaNFCe(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, double Versao)
{
    // The page is looked up by QR-code version, so it follows the same adjustment as GetURLQRCode
    // and both addresses belong to one version.
    const auto versaoQR = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode,
                                              versaoDoLayout(Versao));
    return LerURLDeParams(u"NFCe"_s, dfe::CodigoUFToUF(CUF), TipoAmbiente, u"URL-ConsultaNFCe"_s,
                          docfiscal::VersaoQrCodeToDbl(versaoQR));
}

QString TDAZuNFe::GetURLQRCode(int CUF, dfe::TpcnTipoAmbiente TipoAmbiente, const QString &AChaveNFe,
                               const QString &Destinatario, const QDateTime &DataHoraEmissao,
                               base::Currency ValorTotalNF, base::Currency ValorTotalICMS,
                               const QString &DigestValue, double Versao)
{
    const TGeralConfNFe &geral = Configuracoes().Geral();
    // No substitute secret is ever made up: a code hashed with it would not be the shop's.
    if (geral.CSC().isEmpty() || geral.IdCSC().toInt() <= 0)
        throw EDAZuNFeException(u"Informe o CSC e o IdCSC para emitir a NFC-e."_s);
    const auto versaoQR = AjustarVersaoQRCode(geral.VersaoQRCode,
                                              versaoDoLayout(Versao));
    const QString uf = dfe::CodigoUFToUF(CUF);
    const QString base = LerURLDeParams(u"NFCe"_s, uf, TipoAmbiente, u"URL-QRCode"_s,
                                        docfiscal::VersaoQrCodeToDbl(versaoQR));
    const QString chave = dfe::ChaveAcessoSemFormatacao(AChaveNFe);
    const QString destinatario = Destinatario.trimmed();
    // States 35, 41 and 50 get the hexadecimal date and digest in lower case. The SHA-1 stays in
    // upper case for every state.
    const bool minusculo = CUF == 35 || CUF == 41 || CUF == 50;
    const QString dhEmi = hexadecimal(dfe::DataHoraComFuso(DataHoraEmissao, uf), minusculo);
    const QString digest = hexadecimal(DigestValue, minusculo);
    const int idToken = geral.IdCSC().trimmed().toInt();
    const QString ambiente = TipoAmbiente == dfe::taProducao ? u"1"_s : u"2"_s;
    const QString vNF = valor2(ValorTotalNF);
    const QString vICMS = valor2(ValorTotalICMS);
    auto sha1 = [](const QString &texto) {
        return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
    };
    // Version 2 joins its fields by position: key|2|environment|id|hash, with day, total and
    // digest put before the id for offline notes only.
    if (versaoQR == docfiscal::veqr200) {
        QString parametros = chave + u"|2|"_s + ambiente + u'|';
        // The 35th character of the access key is the emission type, and 9 is the NFC-e's offline
        // contingency. The size test keeps at(34) within the text.
        if (chave.size() > 34 && chave.at(34) == u'9')
            parametros += DataHoraEmissao.toString(u"dd"_s) + u'|' + vNF + u'|' + digest + u'|';
        // Here the id goes without leading zeros, "000012" as "12", while the older format below
        // pads it to six digits.
        const QString id = QString::number(idToken);
        // The CSC follows the id directly, with no separator, and enters only the hash, never the
        // returned address. The hashed text must match the published parameters character by
        // character, so a change to either has to be made in both.
        const QString hash = sha1(parametros + id + geral.CSC());
        // The configured address may already end in its "?p=" part; it is added only when absent.
        return base + (base.contains(u"?p="_s) ? QString() : u"?p="_s) + parametros + id + u'|' + hash;
    }
    // Every version other than veqr200 takes this named-parameter format. A blank recipient leaves
    // out cDest altogether, from the hash as well.
    QString parametros = u"chNFe="_s + chave + u"&nVersao=100&tpAmb="_s + ambiente;
    if (!destinatario.isEmpty())
        parametros += u"&cDest="_s + destinatario;
    parametros += u"&dhEmi="_s + dhEmi + u"&vNF="_s + vNF + u"&vICMS="_s + vICMS + u"&digVal="_s + digest +
                  u"&cIdToken="_s;
    const QString id = QStringLiteral("%1").arg(idToken, 6, 10, QLatin1Char('0'));
    const QString hash = sha1(parametros + id + geral.CSC());
    return base + (base.contains(u'?') ? u"&"_s : u"?"_s) + parametros + id + u"&cHashQRCode="_s + hash;
}

} // namespace nfe

// ---------------------------------------------------------------------------------------------
// Services, sending and the contingency key.
#include "documents/nfe/WebServicesNFe.h"

namespace nfe {

using namespace Qt::StringLiterals;

// The service objects receive a component still under construction: m_status is declared after
// m_webServices and has no value yet, so their constructors must not read it.
TDAZuNFe::TDAZuNFe() : m_webServices(std::make_unique<TWebServices>(*this)) {}

// Defined here, where TWebServices is complete; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TDAZuNFe::~TDAZuNFe() = default;

void TDAZuNFe::SetStatus(docfiscal::TStatusDAZuNFe stNewStatus)
{
    if (stNewStatus == m_status)
        return;
    // Stored before the event fires, so a handler that reads Status() sees the new value. Setting
    // the same status again fires nothing.
    m_status = stNewStatus;
    if (OnStatusChange)
        OnStatusChange();
}

bool TDAZuNFe::Enviar(qint64 ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    return Enviar(QString::number(ALote), Imprimir, Sincrono, Zipado);
}

bool TDAZuNFe::Enviar(const QString &ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    // Cleared before the count checks, so that even a refused batch leaves no answer of an earlier
    // one to be read as its own.
    WebServices().Enviar().Clear();
    WebServices().Retorno().Clear();
    if (NotasFiscais().Count() <= 0)
        GerarException(u"ERRO: Nenhuma NF-e adicionada ao Lote"_s);
    if (NotasFiscais().Count() > 50)
        GerarException(u"ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: "_s +
                       QString::number(NotasFiscais().Count()));
    // Signing comes first because the schema of the note requires the signature; validating an
    // unsigned note would fail.
    NotasFiscais().Assinar();
    NotasFiscais().Validar();
    const bool resultado = WebServices().Envia(ALote, Sincrono, Zipado);
    // Each note is tested by itself, since an accepted batch can hold notes that were not
    // authorised.
    if (Imprimir && DANFE())
        for (int i = 0; i < NotasFiscais().Count(); ++i)
            if (NotasFiscais()[i].Confirmada())
                NotasFiscais()[i].Imprimir();
    return resultado;
}

docfiscal::TSchemaNFe TDAZuNFe::IdentificaSchema(const QString &AXML)
{
    // Searches for plain text without parsing, and the first match wins. A text with none of the
    // four marks is taken for a note.
    if (AXML.contains(u"<infNFe"_s))
        return docfiscal::schNfe;
    if (AXML.contains(u"<infCanc"_s))
        return docfiscal::schcancNFe;
    if (AXML.contains(u"<infInut"_s))
        return docfiscal::schInutNFe;
    if (!AXML.contains(u"<infEvento"_s))
        return docfiscal::schNfe;
    const qsizetype ini = AXML.indexOf(u"<tpEvento>"_s);
    const qsizetype fim = AXML.indexOf(u"</tpEvento>"_s);
    // The 10 is the length of "<tpEvento>". Only the first event's type is read, so it decides for
    // a whole batch; a missing or unclosed tag gives an empty type.
    const QString tipo = ini >= 0 && fim > ini ? AXML.mid(ini + 10, fim - ini - 10).trimmed() : QString();
    if (tipo == u"110111"_s)
        return docfiscal::schEnvEventoCancNFe;
    if (tipo == u"210200"_s || tipo == u"210210"_s || tipo == u"210220"_s || tipo == u"210240"_s)
        return docfiscal::schEnvConfRecebto;
    if (tipo == u"110140"_s)
        return docfiscal::schEnvEPEC;
    // Any other event type, the empty one included, is treated as a correction letter.
    return docfiscal::schEnvCCe;
}

int TDAZuNFe::DigitoChaveContingencia(const QString &chave)
{
    // A recipient's alphanumeric CNPJ counts as the access key counts it: each character its
    // code minus 48.
    const QString digitos = dfe::ChaveAcessoSemFormatacao(chave);
    if (digitos.size() < 35)
        return 0;
    // One weight for each of the 35 positions, running 2 to 9 from the right and starting over.
    static const QString pesos = u"43298765432987654329876543298765432"_s;
    int soma = 0;
    for (int i = 0; i < 35; ++i)
        soma += (digitos.at(i).unicode() - u'0') * pesos.at(i).digitValue();
    const int resto = soma % 11;
    // Modulo 11: a sum of 25 leaves 3 and gives 8. Remainders 0 and 1 would give 11 and 10, which
    // are not single digits, so both become 0.
    return resto < 2 ? 0 : 11 - resto;
}

// Joins fixed-width fields: state 2, emission type 1, recipient 14, total 14, ICMS flag 1, ST flag
// 1 and day 2. That makes the 35 characters the check digit is counted over; a field of another
// width would shift every weight after it.
QString TDAZuNFe::GerarChaveContingencia(docfiscal::TNFe &FNFe)
{
    const bool exterior = FNFe.Dest.EnderDest.UF == u"EX"_s;
    QString chave;
    if (exterior)
        chave = u"99"_s;
    else
        chave = QString::number(FNFe.Ide.tpNF == dfe::tnSaida ? FNFe.Dest.EnderDest.cMun
                                                                     : FNFe.Emit.EnderEmit.cMun)
                    .left(2);
    const dfe::TpcnTipoEmissao tpEmis = FNFe.Ide.tpEmis;
    const bool contingencia = tpEmis == dfe::teContingencia || tpEmis == dfe::teFSDA ||
                              tpEmis == dfe::teSVCAN || tpEmis == dfe::teSVCRS;
    chave += contingencia ? dfe::TipoEmissaoToStr(tpEmis) : u"0"_s;
    // An eleven-digit CPF gets three zeros in front; a recipient abroad is all zeros.
    chave += exterior ? QString(14, u'0') : FNFe.Dest.CNPJCPF.trimmed().rightJustified(14, u'0');
    // Cents, half to even.
    const int64_t bruto = FNFe.Total.ICMSTot.vNF.raw();
    // The raw value counts ten-thousandths. 123.455 is 1234550, that is 12345 cents and a
    // remainder of 50; 12345 is odd, so it becomes 12346, while 123.465 stays at 12346. The
    // remainder keeps the sign of the value, hence the mirrored branch for negatives.
    int64_t centavos = bruto / 100;
    const int64_t resto = bruto % 100;
    if (resto > 50 || (resto == 50 && (centavos % 2) != 0))
        ++centavos;
    else if (resto < -50 || (resto == -50 && (centavos % 2) != 0))
        --centavos;
    chave += QString::number(centavos).rightJustified(14, u'0');
    // For both flags, 1 says the note has the tax and 2 that its total is zero.
    chave += FNFe.Total.ICMSTot.vICMS.isZero() ? u"2"_s : u"1"_s;
    chave += FNFe.Total.ICMSTot.vST.isZero() ? u"2"_s : u"1"_s;
    chave += FNFe.Ide.dEmi.toString(u"dd"_s);
    return chave + QString::number(DigitoChaveContingencia(chave));
}

} // namespace nfe
