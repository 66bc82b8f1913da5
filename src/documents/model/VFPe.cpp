// The payment-validator messages: envelope, the four requests and the answers.
#include "documents/model/VFPe.h"

#include "documents/dfe/CamposXML.h"
#include "platform/base/Error.h"

#include <QLocale>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Turns four payment-validator requests into the integrator's command XML and reads the answers
// back. AsXMLString on a request makes the matching writer through gerarTexto; GerarXml then emits
// the envelope and calls the writer's own gerarParametros for the fields. The envelope builders
// append to the one Gerador of that writer, so the order of calls is the order of the document.
// Answers go the other way: SetXML stores the text, resets the other fields, reads the tags, and
// leaves the integrator's own group for last.
TConfiguracaoVFPe &ConfiguracaoVFPe()
{
    // Made on the first call and shared by reference, so a changed ChaveComparacao counts for
    // every later EnviarPagamento.
    static TConfiguracaoVFPe configuracao;
    return configuracao;
}

// ---- envelope -------------------------------------------------------------------------------------

void TMetodo::GerarMetodo(int Valor, const QString &Componente, const QString &Metodo)
{
    m_gerador.wGrupo(u"Integrador"_s);
    m_gerador.wGrupo(u"Identificador"_s);
    m_gerador.wCampo(tcStr, QString(), u"Valor"_s, 1, 99, 1, QString::number(Valor), u"Valor do Identificador"_s);
    m_gerador.wGrupo(u"/Identificador"_s);
    // The names go into the tag as they are, with the attribute inside the group name, so they
    // must hold no quotes or markup. The closing tags in FinalizarMetodo carry the bare element
    // name.
    m_gerador.wGrupo(u"Componente Nome=\""_s + Componente + u'"');
    m_gerador.wGrupo(u"Metodo Nome=\""_s + Metodo + u'"');
    // The flag is read again in FinalizarMetodo. A caller that changes it between the two calls
    // has to open or close Parametros itself, as GerarXml does.
    if (AdicionarParametros)
        m_gerador.wGrupo(u"Parametros"_s);
}

// Closes in the reverse order of opening. Identificador is not here because GerarMetodo has
// already closed it.
void TMetodo::FinalizarMetodo()
{
    if (AdicionarParametros)
        m_gerador.wGrupo(u"/Parametros"_s);
    m_gerador.wGrupo(u"/Metodo"_s);
    m_gerador.wGrupo(u"/Componente"_s);
    m_gerador.wGrupo(u"/Integrador"_s);
}

// Writes a complete Construtor element with a Parametros group of its own. That group is separate
// from the method's Parametros, so this has to run before the method's group is opened.
void TConstrutor::GerarConstructor(const QString &Nome, const QString &Valor)
{
    m_gerador.wGrupo(u"Construtor"_s);
    m_gerador.wGrupo(u"Parametros"_s);
    m_gerador.wGrupo(u"Parametro"_s);
    m_gerador.wCampo(tcStr, QString(), u"Nome"_s, 1, 99, 1, Nome, u"Nome do Construtor"_s);
    m_gerador.wCampo(tcStr, QString(), u"Valor"_s, 1, 99, 1, Valor, u"Valor do Construtor"_s);
    m_gerador.wGrupo(u"/Parametro"_s);
    m_gerador.wGrupo(u"/Parametros"_s);
    m_gerador.wGrupo(u"/Construtor"_s);
}

// Every field travels as a Nome/Valor pair, the field's name being text and not a tag. Tipo and
// ParseTextoXML apply to the value alone.
void TParametro::GerarParametro(const QString &Nome, const ValorCampo &Valor, TpcnTipoCampo Tipo, bool ParseTextoXML)
{
    m_gerador.wGrupo(u"Parametro"_s);
    m_gerador.wCampo(tcStr, QString(), u"Nome"_s, 1, 99, 1, Nome, u"Nome do Parâmetro"_s);
    m_gerador.wCampo(Tipo, QString(), u"Valor"_s, 1, 99, 1, Valor, u"Valor do Parâmetro"_s, ParseTextoXML);
    m_gerador.wGrupo(u"/Parametro"_s);
}

// ---- writers --------------------------------------------------------------------------------------

bool TVFPeW::GerarXml()
{
    // Emptied first so that a second GerarXml on the same writer does not append to the text of
    // the first.
    Gerador.LayoutArquivoTXT.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();
    TMetodo metodoEnvelope(Gerador);
    // Keeps GerarMetodo from opening Parametros, since the Construtor element must come before it
    // inside Metodo.
    metodoEnvelope.AdicionarParametros = false;
    metodoEnvelope.GerarMetodo(identificador(), u"VFP-e"_s, metodo());
    TConstrutor(Gerador).GerarConstructor(u"chaveAcessoValidador"_s, chaveAcessoValidador());
    Gerador.wGrupo(u"Parametros"_s);
    TParametro parametro(Gerador);
    gerarParametros(parametro);
    // The parameters' group, opened here, is closed by the method's end.
    metodoEnvelope.AdicionarParametros = true;
    metodoEnvelope.FinalizarMetodo();
    // An alert changes only this result: the XML stays in Gerador either way. gerarTexto does not
    // look at the result, so a caller who needs the alerts must use the writer directly.
    return Gerador.ListaDeAlertas.isEmpty();
}

namespace {

// The total as the validator of the comparison key reads it: shortest decimal form, comma mark.
QString valorComVirgula(double valor)
{
    // 'f' rules out an exponent and the shortest form drops trailing zeros: 100.0 gives "100",
    // 10.5 gives "10,5" and 1234.56 gives "1234,56", with no thousands mark.
    return QString::number(valor, 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
}

// W is named by the caller and R is deduced from the request. The writer keeps only a reference to
// the request, which is enough because it lives no longer than this call.
template <class W, class R>
QByteArray gerarTexto(const R &requisicao)
{
    W escritor(requisicao);
    // Opcoes is a reference to the options inside Gerador, so this has to be set before GerarXml
    // writes anything.
    escritor.Opcoes.IdentarXML = false;
    escritor.GerarXml();
    return escritor.Gerador.ArquivoFormatoXML.toUtf8();
}

} // namespace

void TEnviarPagamentoW::gerarParametros(TParametro &p)
{
    p.GerarParametro(u"ChaveRequisicao"_s, m_r.ChaveRequisicao, tcStr);
    p.GerarParametro(u"Estabelecimento"_s, m_r.Estabelecimento, tcStr);
    p.GerarParametro(u"SerialPos"_s, m_r.SerialPOS, tcStr);
    p.GerarParametro(u"Cnpj"_s, m_r.CNPJ, tcStr);
    p.GerarParametro(u"IcmsBase"_s, m_r.IcmsBase, tcDe2);
    // An exact, case-sensitive comparison with the program-wide setting. On a match the total is
    // already formatted text and goes out as tcStr, so 100.5 is sent as "100,5"; otherwise the
    // number is handed over and tcDe2 decides its form.
    if (m_r.ChaveAcessoValidador == ConfiguracaoVFPe().ChaveComparacao)
        p.GerarParametro(u"ValorTotalVenda"_s, valorComVirgula(m_r.ValorTotalVenda), tcStr);
    else
        p.GerarParametro(u"ValorTotalVenda"_s, m_r.ValorTotalVenda, tcDe2);
    p.GerarParametro(u"HabilitarMultiplosPagamentos"_s, m_r.HabilitarMultiplosPagamentos, tcBoolStr);
    p.GerarParametro(u"HabilitarControleAntiFraude"_s, m_r.HabilitarControleAntiFraude, tcBoolStr);
    p.GerarParametro(u"CodigoMoeda"_s, m_r.CodigoMoeda, tcStr);
    p.GerarParametro(u"EmitirCupomNFCE"_s, m_r.EmitirCupomNFCE, tcBoolStr);
    p.GerarParametro(u"OrigemPagamento"_s, m_r.OrigemPagamento, tcStr);
}

void TStatusPagamentoW::gerarParametros(TParametro &p)
{
    p.GerarParametro(u"CodigoAutorizacao"_s, m_r.CodigoAutorizacao, tcStr);
    p.GerarParametro(u"Bin"_s, m_r.Bin, tcStr);
    p.GerarParametro(u"DonoCartao"_s, m_r.DonoCartao, tcStr);
    p.GerarParametro(u"DataExpiracao"_s, m_r.DataExpiracao, tcStr);
    p.GerarParametro(u"InstituicaoFinanceira"_s, m_r.InstituicaoFinanceira, tcStr);
    p.GerarParametro(u"Parcelas"_s, m_r.Parcelas, tcInt);
    p.GerarParametro(u"CodigoPagamento"_s, m_r.CodigoPagamento, tcStr);
    p.GerarParametro(u"ValorPagamento"_s, m_r.ValorPagamento, tcDe2);
    p.GerarParametro(u"idFila"_s, m_r.IDFila, tcInt);
    p.GerarParametro(u"Tipo"_s, m_r.Tipo, tcStr);
    // Text, so that the zeros on the left stay.
    p.GerarParametro(u"UltimosQuatroDigitos"_s, m_r.UltimosQuatroDigitos, tcStr);
}

void TVerificarStatusValidadorW::gerarParametros(TParametro &p)
{
    p.GerarParametro(u"idFila"_s, m_r.IDFila, tcInt);
    // The spelling of this name differs by request: "Cnpj" in EnviarPagamento, "cnpj" here, "CNPJ"
    // in RespostaFiscal. It is sent as data, so making them alike would change the messages.
    p.GerarParametro(u"cnpj"_s, m_r.CNPJ, tcStr);
}

void TRespostaFiscalW::gerarParametros(TParametro &p)
{
    p.GerarParametro(u"idFila"_s, m_r.IDFila, tcInt);
    p.GerarParametro(u"ChaveAcesso"_s, m_r.ChaveAcesso, tcStr);
    p.GerarParametro(u"Nsu"_s, m_r.Nsu, tcStr);
    p.GerarParametro(u"NumerodeAprovacao"_s, m_r.NumerodeAprovacao, tcStr);
    p.GerarParametro(u"Bandeira"_s, m_r.Bandeira, tcStr);
    p.GerarParametro(u"Adquirente"_s, m_r.Adquirente, tcStr);
    p.GerarParametro(u"CNPJ"_s, m_r.CNPJ, tcStr);
    p.GerarParametro(u"ImpressaoFiscal"_s, m_r.ImpressaoFiscal, tcStr);
    p.GerarParametro(u"NumeroDocumento"_s, m_r.NumeroDocumento, tcStr);
}

// ---- requests -------------------------------------------------------------------------------------

void TEnviarPagamento::Clear()
{
    // Reset one by one, while the other requests assign a fresh object, because the terminal
    // settings must survive. A new field that belongs to a single sale has to be added here, or
    // its value carries over into the next SetXMLString.
    Identificador = 0;
    ChaveAcessoValidador.clear();
    ChaveRequisicao.clear();
    Estabelecimento.clear();
    SerialPOS.clear();
    CNPJ.clear();
    IcmsBase = 0;
    ValorTotalVenda = 0;
}

QByteArray TEnviarPagamento::AsXMLString() const { return gerarTexto<TEnviarPagamentoW>(*this); }
// The writer class also fixes the method name sent, which need not match the request's class: this
// one goes out as "EnviarStatusPagamento".
QByteArray TStatusPagamento::AsXMLString() const { return gerarTexto<TStatusPagamentoW>(*this); }
QByteArray TVerificarStatusValidador::AsXMLString() const { return gerarTexto<TVerificarStatusValidadorW>(*this); }
QByteArray TRespostaFiscal::AsXMLString() const { return gerarTexto<TRespostaFiscalW>(*this); }

void TEnviarPagamento::SetXMLString(const QByteArray &xml)
{
    Clear();
    TLeitor leitor;
    leitor.Arquivo = QString::fromUtf8(xml);
    leitor.Grupo = leitor.Arquivo;
    const QString identificador = LerTexto(leitor, u"identificador"_s);
    bool ok = false;
    Identificador = identificador.toInt(&ok);
    // Empty text fails the conversion too. The throw comes after Clear, so the previous request is
    // already gone and the object is left with its cleared values.
    if (!ok)
        throw base::Error(u"'%1' não é um valor inteiro válido"_s.arg(identificador));
    ChaveAcessoValidador = LerTexto(leitor, u"chaveAcessoValidador"_s);
    ChaveRequisicao = LerTexto(leitor, u"chaveRequisicao"_s);
    Estabelecimento = LerTexto(leitor, u"Estabelecimento"_s);
    CNPJ = LerTexto(leitor, u"CNPJ"_s);
    SerialPOS = LerTexto(leitor, u"SerialPOS"_s);
    IcmsBase = LerReal(leitor, u"IcmsBase"_s);
    ValorTotalVenda = LerReal(leitor, u"ValorTotalVenda"_s);
}

// ---- answers --------------------------------------------------------------------------------------

void TIntegradorResposta::Ler(TLeitor &leitor)
{
    Clear();
    // Without an Integrador group the fields keep the defaults set by Clear, so an answer lacking
    // it is not an error.
    if (leitor.rExtrai(1, u"Integrador"_s).isEmpty())
        return;
    // Both inner groups have a tag named Valor, so the reader must be moved into the right group
    // before each read: here it is the number of the request, below it is the answer's text.
    if (!leitor.rExtrai(2, u"Identificador"_s).isEmpty())
        Identificador = LerInteiro(leitor, u"Valor"_s);
    if (!leitor.rExtrai(2, u"IntegradorResposta"_s).isEmpty()) {
        Codigo = LerTexto(leitor, u"Codigo"_s);
        Valor = LerTexto(leitor, u"Valor"_s);
    }
}

namespace {

// A reader over the whole answer, every field looked for anywhere in it.
TLeitor leitorDe(const QString &xml)
{
    TLeitor leitor;
    leitor.Arquivo = xml;
    leitor.Grupo = xml;
    return leitor;
}

// A plain line (an error of the integrator) rather than an XML answer.
bool respostaSimples(const QString &xml)
{
    // Looks for the words anywhere, not for tags. An empty text has neither and so counts as a
    // plain line.
    return !xml.contains(u"retorno"_s, Qt::CaseInsensitive) && !xml.contains(u"Integrador"_s, Qt::CaseInsensitive);
}

template <class R>
void limpar(R &resposta)
{
    // XML is saved first because assigning a new R wipes it along with the rest. Fields added to
    // an answer later are reset here without further work, taking the initial values of their
    // declarations.
    const QString xml = resposta.XML;
    resposta = R();
    resposta.XML = xml;
}

} // namespace

void TRespostaPagamento::Clear() { limpar(*this); }

void TRespostaPagamento::SetXML(const QString &xml)
{
    // Stored before Clear, which keeps whatever XML holds at that moment.
    XML = xml;
    Clear();
    TLeitor leitor = leitorDe(xml);
    IDPagamento = LerInteiro(leitor, u"IDPagamento"_s);
    Mensagem = LerTexto(leitor, u"Mensagem"_s);
    StatusPagamento = LerTexto(leitor, u"StatusPagamento"_s);
    Retorno = LerTexto(leitor, u"retorno"_s);
    // Last on purpose: Ler gets the reader by reference and moves it into the Integrador groups,
    // while the fields above are looked for in the whole answer.
    IntegradorResposta.Ler(leitor);
}

void TRespostaStatusPagamento::Clear() { limpar(*this); }

void TRespostaStatusPagamento::SetXML(const QString &xml)
{
    XML = xml;
    Clear();
    if (respostaSimples(xml)) {
        // The whole line becomes Retorno, and IntegradorResposta stays at its defaults.
        Retorno = xml;
        return;
    }
    TLeitor leitor = leitorDe(xml);
    Retorno = LerTexto(leitor, u"retorno"_s);
    IntegradorResposta.Ler(leitor);
}

void TRespostaVerificarStatusValidador::Clear() { limpar(*this); }

void TRespostaVerificarStatusValidador::SetXML(const QString &xml)
{
    XML = xml;
    Clear();
    TLeitor leitor = leitorDe(xml);
    CodigoAutorizacao = LerTexto(leitor, u"CodigoAutorizacao"_s);
    Bin = LerTexto(leitor, u"Bin"_s);
    DonoCartao = LerTexto(leitor, u"DonoCartao"_s);
    DataExpiracao = LerTexto(leitor, u"DataExpiracao"_s);
    InstituicaoFinanceira = LerTexto(leitor, u"InstituicaoFinanceira"_s);
    Parcelas = LerInteiro(leitor, u"Parcelas"_s);
    // Read as text, since a number would turn "0123" into 123.
    UltimosQuatroDigitos = LerTexto(leitor, u"UltimosQuatroDigitos"_s);
    CodigoPagamento = LerTexto(leitor, u"CodigoPagamento"_s);
    ValorPagamento = LerReal(leitor, u"ValorPagamento"_s);
    IDFila = LerInteiro(leitor, u"idFila"_s);
    Tipo = LerTexto(leitor, u"Tipo"_s);
    Retorno = LerTexto(leitor, u"retorno"_s);
    IntegradorResposta.Ler(leitor);
}

void TRetornoRespostaFiscal::Clear() { limpar(*this); }

void TRetornoRespostaFiscal::SetXML(const QString &xml)
{
    XML = xml;
    Clear();
    if (respostaSimples(xml)) {
        // A plain line is taken whole as the identifier; in an XML answer the same value comes
        // from the retorno tag.
        IdRespostaFiscal = xml;
        return;
    }
    TLeitor leitor = leitorDe(xml);
    IdRespostaFiscal = LerTexto(leitor, u"retorno"_s);
    IntegradorResposta.Ler(leitor);
}

} // namespace docfiscal
