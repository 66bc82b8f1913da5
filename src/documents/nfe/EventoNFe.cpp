// The NF-e event model and the frame of the envEvento batch (batch, events, infEvento).
#include "documents/nfe/EventoNFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/EventoNFeEscrita.h"
#include "platform/fiscalutil/Documento.h"

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace docfiscal;

namespace {

// Where the batch file name takes its number from.
enum class BaseNome { Nenhuma, Lote, Chave };

// One row of the table that ties a kind of event to its texts and its batch file name. A row with
// BaseNome::Nenhuma has no suffix, and ObterNomeArquivo refuses such a kind before it would read
// sufixo; a row with another base must bring one.
struct DescricaoEvento {
    TpcnTpEvento tipo;
    const char16_t *descEvento;
    const char16_t *impressa; // nullptr: the same as descEvento
    BaseNome base;
    const char16_t *sufixo;
};

// Rows are found by kind, not by position, and the first match wins, so a kind should appear once.
// A kind without a row has an empty DescEvento, is printed as "Não Definido" and has no file name.
constexpr DescricaoEvento kDescricoes[] = {
    {teCCe, u"Carta de Correcao", u"CARTA DE CORREÇÃO ELETRÔNICA", BaseNome::Lote, u"-cce.xml"},
    {teCancelamento, u"Cancelamento", u"CANCELAMENTO DE NF-e", BaseNome::Lote, u"-can-eve.xml"},
    {teCancSubst, u"Cancelamento por substituicao", nullptr, BaseNome::Lote, u"-can-eve.xml"},
    {teManifDestConfirmacao, u"Confirmacao da Operacao", u"CONFIRMAÇÃO DA OPERAÇÃO", BaseNome::Lote, u"-man-des.xml"},
    {teManifDestCiencia, u"Ciencia da Operacao", u"CIÊNCIA DA OPERAÇÃO", BaseNome::Lote, u"-man-des.xml"},
    {teManifDestDesconhecimento, u"Desconhecimento da Operacao", u"DESCONHECIMENTO DA OPERAÇÃO", BaseNome::Lote,
     u"-man-des.xml"},
    {teManifDestOperNaoRealizada, u"Operacao nao Realizada", u"OPERAÇÃO NÃO REALIZADA", BaseNome::Lote,
     u"-man-des.xml"},
    {teEPECNFe, u"EPEC", nullptr, BaseNome::Chave, u"-ped-epec.xml"},
    {tePedProrrog1, u"Pedido de Prorrogacao", nullptr, BaseNome::Chave, u"-ped-prorr.xml"},
    {tePedProrrog2, u"Pedido de Prorrogacao", nullptr, BaseNome::Chave, u"-ped-prorr.xml"},
    {teCanPedProrrog1, u"Cancelamento de Pedido de Prorrogacao", nullptr, BaseNome::Chave, u"-can-prorr.xml"},
    {teCanPedProrrog2, u"Cancelamento de Pedido de Prorrogacao", nullptr, BaseNome::Chave, u"-can-prorr.xml"},
    {teComprEntregaNFe, u"Comprovante de Entrega da NF-e", nullptr, BaseNome::Chave, u"-comp-entr.xml"},
    {teCancComprEntregaNFe, u"Cancelamento Comprovante de Entrega da NF-e", nullptr, BaseNome::Chave,
     u"-can-entr.xml"},
    {teAtorInteressadoNFe, u"Ator interessado na NF-e", nullptr, BaseNome::Chave, u"-ator-inter.xml"},
    {teInsucessoEntregaNFe, u"Insucesso na Entrega da NF-e", nullptr, BaseNome::Nenhuma, nullptr},
    {teCancInsucessoEntregaNFe, u"Cancelamento Insucesso na Entrega da NF-e", nullptr, BaseNome::Nenhuma, nullptr},
    {teConcFinanceira, u"ECONF", nullptr, BaseNome::Nenhuma, nullptr},
    {teCancConcFinanceira, u"Cancelamento Conciliação Financeira", nullptr, BaseNome::Nenhuma, nullptr},
    // Kinds of the other document families, named for the event print-outs.
    {teEncerramento, u"Encerramento", u"ENCERRAMENTO", BaseNome::Nenhuma, nullptr},
    {teEPEC, u"EPEC", nullptr, BaseNome::Nenhuma, nullptr},
    {teInclusaoCondutor, u"Inclusao Condutor", u"INCLUSAO CONDUTOR", BaseNome::Nenhuma, nullptr},
    {teMultiModal, u"Registro Multimodal", u"REGISTRO MULTIMODAL", BaseNome::Nenhuma, nullptr},
    {teRegistroPassagem, u"Registro de Passagem", u"REGISTRO DE PASSAGEM", BaseNome::Nenhuma, nullptr},
    {teRegistroPassagemBRId, u"Registro de Passagem BRId", u"REGISTRO DE PASSAGEM BRId", BaseNome::Nenhuma, nullptr},
    {teRegistroPassagemNFe, u"Registro de Passagem NF-e", u"REGISTRO DE PASSAGEM NF-e", BaseNome::Nenhuma, nullptr},
    {teRegistroCTe, u"CT-e Autorizado para NF-e", nullptr, BaseNome::Nenhuma, nullptr},
    {teRegistroPassagemNFeCancelado, u"Registro de Passagem para NF-e Cancelado", nullptr, BaseNome::Nenhuma, nullptr},
    {teRegistroPassagemNFeRFID, u"Registro de Passagem para NF-e RFID", nullptr, BaseNome::Nenhuma, nullptr},
    {teCTeCancelado, u"CT-e Cancelado", nullptr, BaseNome::Nenhuma, nullptr},
    {teMDFeCancelado, u"MDF-e Cancelado", nullptr, BaseNome::Nenhuma, nullptr},
    {teMDFeCancelado2, u"MDF-e Cancelado", nullptr, BaseNome::Nenhuma, nullptr},
    {teVistoriaSuframa, u"Vistoria SUFRAMA", nullptr, BaseNome::Nenhuma, nullptr},
    {teEventoFiscoPP1, u"Evento Fisco", nullptr, BaseNome::Nenhuma, nullptr},
    {teEventoFiscoPP2, u"Evento Fisco", nullptr, BaseNome::Nenhuma, nullptr},
    {teEventoFiscoCPP1, u"Evento Fisco", nullptr, BaseNome::Nenhuma, nullptr},
    {teEventoFiscoCPP2, u"Evento Fisco", nullptr, BaseNome::Nenhuma, nullptr},
    {teConfInternalizacao, u"Confirmacao de Internalizacao da Mercadoria na SUFRAMA", nullptr, BaseNome::Nenhuma,
     nullptr},
    {teCTeAutorizado, u"CT-e Autorizado", nullptr, BaseNome::Nenhuma, nullptr},
    {teMDFeAutorizado, u"MDF-e Autorizado", nullptr, BaseNome::Nenhuma, nullptr},
    {teMDFeAutorizado2, u"MDF-e Autorizado", nullptr, BaseNome::Nenhuma, nullptr},
    {teComprEntrega, u"Comprovante de Entrega do CT-e", nullptr, BaseNome::Nenhuma, nullptr},
};

const DescricaoEvento *descricao(TpcnTpEvento tipo)
{
    for (const DescricaoEvento &d : kDescricoes) {
        if (d.tipo == tipo)
            return &d;
    }
    return nullptr;
}

// EnviarEvento compares with a literal 20 of its own, so a change here has to be made there too.
constexpr int kMaximoEventos = 20;

bool ehManifestacao(TpcnTpEvento tipo)
{
    return tipo == teManifDestConfirmacao || tipo == teManifDestCiencia || tipo == teManifDestDesconhecimento
           || tipo == teManifDestOperNaoRealizada;
}

// The author's document: the one given, else the issuer's from the key. A CNPJ on a key of the
// series kept for CPF issuers (910-969) is such a CPF written in 14 digits, except for the
// recipient's manifestations, which the recipient (a company) signs.
QString documentoAutor(const TInfEvento &evento)
{
    // The document is cleaned before the length test below, as punctuation would make a CNPJ
    // longer than 14 characters.
    QString doc = escrita::DocumentoLimpo(evento.CNPJ);
    if (doc.isEmpty())
        doc = CNPJCPFChaveAcesso(evento.chNFe);
    const int serie = SerieChaveAcesso(evento.chNFe);
    // Both ends of the range count. In series 915, 00011122233344 is cut to its last 11 digits,
    // 11122233344; in series 1 it stays whole. An alphanumeric CNPJ is left as it is, since a CPF
    // has digits only.
    if (doc.size() == 14 && serie >= 910 && serie <= 969 && !ehManifestacao(evento.tpEvento)
        && !fiscalutil::cnpjAlfanumerico(doc))
        doc = doc.right(11);
    return doc;
}

} // namespace

const QString &escrita::NamespaceNFe()
{
    static const QString ns = u"http://www.portalfiscal.inf.br/nfe"_s;
    return ns;
}

QString escrita::DocumentoLimpo(const QString &documento)
{
    // Punctuation goes first, so that the alphanumeric test sees the bare document:
    // 12.345.678/0001-95 becomes 12345678000195. Letters survive only in what that test accepts as
    // a CNPJ; from anything else just the digits are kept.
    const QString doc = fiscalutil::documentoSemPontuacao(TrimFiscal(documento));
    return fiscalutil::cnpjAlfanumerico(doc) ? doc : SomenteNumeros(doc);
}

void escrita::CampoCNPJouCPF(TEventoNFe &w, TDAZuXmlNode *pai, const QString &documento, const QString &IDCNPJ,
                             const QString &IDCPF)
{
    // The length alone chooses the element: 14 characters give a CNPJ, and any other length, empty
    // included, is written as a CPF. Invalid content is still written, but the alert makes
    // GerarXml return false.
    if (documento.size() == 14) {
        Campo(w, pai, xcStr, IDCNPJ, u"CNPJ"_s, 14, 14, 1, documento, u"CNPJ(MF)"_s);
        if (!ValidarCNPJ(documento))
            w.AddAlerta(IDCNPJ, u"CNPJ"_s, u"CNPJ(MF)"_s, u"Conteúdo inválido"_s);
    } else {
        Campo(w, pai, xcStr, IDCPF, u"CPF"_s, 11, 11, 1, documento, u"CPF"_s);
        if (!ValidarCPF(documento))
            w.AddAlerta(IDCPF, u"CPF"_s, u"CPF"_s, u"Conteúdo inválido"_s);
    }
}

QString escrita::DataHoraComFusoUF(const QDateTime &dataHora, const QString &UF)
{
    // A missing or null date gives an empty text instead of a made-up moment. Otherwise the offset
    // is the one of the given state.
    if (!dataHora.isValid() || EhDataNula(dataHora.date()))
        return {};
    return DataHoraComFuso(dataHora, UF);
}

QString escrita::DataHoraComFusoCodigoUF(const QDateTime &dataHora, int cUF)
{
    return DataHoraComFusoUF(dataHora, CodigoUFToUF(cUF));
}

// --- model ---

const QString &TDetEvento::CondicaoUsoCCe()
{
    // The adjacent literals are joined into one string, so each piece but the last needs its
    // closing space, or two words would run together.
    static const QString texto =
        u"A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro "
        u"de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde "
        u"que o erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: "
        u"base de calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a "
        u"correcao de dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de "
        u"emissao ou de saida."_s;
    return texto;
}

void TDetEvento::SetxCondUso(const QString &valor)
{
    m_xCondUso = valor.isEmpty() ? CondicaoUsoCCe() : valor;
}

int TInfEvento::cOrgao() const
{
    // An explicit code wins over the key. The fallback is computed at each call, so it follows a
    // later change of chNFe, as when EnviarEvento fills in the key.
    return m_cOrgao != 0 ? m_cOrgao : CodigoUFDaChave(chNFe);
}

QString TInfEvento::DescEvento() const
{
    const DescricaoEvento *d = descricao(tpEvento);
    return d ? QString::fromUtf16(d->descEvento) : QString();
}

QString TInfEvento::TipoEvento() const
{
    return TpEventoToStr(tpEvento);
}

QString TInfEvento::DescricaoTipoEvento(TpcnTpEvento tipo)
{
    const DescricaoEvento *d = descricao(tipo);
    if (!d)
        return u"Não Definido"_s;
    // Falls back from the printed text to descEvento, so a cancellation by substitution prints as
    // "Cancelamento por substituicao" while a plain one prints as "CANCELAMENTO DE NF-e".
    return QString::fromUtf16(d->impressa ? d->impressa : d->descEvento);
}

// --- writer ---

TEventoNFe::TEventoNFe() = default;
TEventoNFe::~TEventoNFe() = default;

std::unique_ptr<TDAZuXmlWriterOptions> TEventoNFe::CriarOpcoes()
{
    return std::make_unique<TDAZuXmlWriterOptions>();
}

// Batch 7 of correction letters gives 7-cce.xml, while an EPEC takes the key of the first event,
// followed by -ped-epec.xml. With no event the key part is empty and the suffix stands alone.
QString TEventoNFe::ObterNomeArquivo(TpcnTpEvento tipo) const
{
    const DescricaoEvento *d = descricao(tipo);
    if (!d || d->base == BaseNome::Nenhuma)
        throw EventoException(u"Obter nome do arquivo de Evento não Implementado!"_s);
    if (d->base == BaseNome::Lote)
        return QString::number(idLote) + QString::fromUtf16(d->sufixo);
    const QString chave = Evento.Count() > 0 ? Evento[0].InfEvento.chNFe : QString();
    return chave + QString::fromUtf16(d->sufixo);
}

namespace {

// Adds infEvento to its evento and stores the new id in inf, which is why inf is not const. The
// order of the calls is the order of the elements in the message, which the schema fixes.
void gerarInfEvento(TEventoNFe &w, TDAZuXmlNode *evento, TInfEvento &inf)
{
    using escrita::Campo;
    // The id is the letters ID, the six-digit kind, the 44-character key and the sequence in two
    // digits: 2 + 6 + 44 + 2 = 54. A shorter one betrays a kind without a code or an incomplete
    // key.
    inf.id = u"ID"_s + inf.TipoEvento() + ChaveAcessoSemFormatacao(inf.chNFe) + IntToStrZero(inf.nSeqEvento, 2);
    if (inf.id.size() < 54)
        w.AddAlerta(u"HP07"_s, u"ID"_s, {}, u"ID de Evento inválido"_s);

    TDAZuXmlNode *no = AdicionarFilho(evento, w.CriarElemento(u"infEvento"_s));
    SetAtributo(no, u"Id"_s, inf.id);
    // Resolved once, as it is both the cOrgao written and the state whose UTC offset dhEvento
    // gets.
    const int cOrgao = inf.cOrgao();
    Campo(w, no, xcInt, u"HP08"_s, u"cOrgao"_s, 1, 2, 1, cOrgao);
    Campo(w, no, xcStr, u"HP09"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteToStr(inf.tpAmb), u"Identificação do Ambiente"_s);

    escrita::CampoCNPJouCPF(w, no, documentoAutor(inf), u"HP10"_s, u"HP11"_s);

    Campo(w, no, xcStr, u"HP12"_s, u"chNFe"_s, 44, 44, 1, inf.chNFe, u"Chave do DFe"_s);
    // The key goes as it is written: one with separators is refused by the authority too.
    if (inf.chNFe.size() != 44 || !ChaveAcessoValida(inf.chNFe))
        w.AddAlerta(u"HP12"_s, u"chNFe"_s, {}, u"Chave de NF-e inválida"_s);
    Campo(w, no, xcStr, u"HP13"_s, u"dhEvento"_s, 1, 50, 1, escrita::DataHoraComFusoCodigoUF(inf.dhEvento, cOrgao));
    Campo(w, no, xcInt, u"HP14"_s, u"tpEvento"_s, 6, 6, 1, inf.TipoEvento());
    Campo(w, no, xcInt, u"HP15"_s, u"nSeqEvento"_s, 1, 2, 1, inf.nSeqEvento);
    Campo(w, no, xcStr, u"HP16"_s, u"verEvento"_s, 1, 4, 1, w.Versao);
    AdicionarFilho(no, escrita::GerarDetEvento(w, inf));
}

} // namespace

// Starts from a clean state, so it can run again on the same events, and writes the whole batch
// even when alerts arise. XmlEnvio is then filled although the result is false, so callers must
// look at the result.
bool TEventoNFe::GerarXml()
{
    ListaDeAlertas.clear();
    Document.Clear();
    XmlEnvio.clear();

    TDAZuXmlNode *raiz = CriarElemento(u"envEvento"_s, escrita::NamespaceNFe());
    SetAtributo(raiz, u"versao"_s, Versao);
    Document.SetRoot(raiz);
    escrita::Campo(*this, raiz, xcInt64, u"#1"_s, u"idLote"_s, 1, 15, 1, idLote, u"Numero do Lote"_s);

    for (int i = 0; i < Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = Evento[i];
        TDAZuXmlNode *evento = AdicionarFilho(raiz, CriarElemento(u"evento"_s, escrita::NamespaceNFe()));
        SetAtributo(evento, u"versao"_s, Versao);
        gerarInfEvento(*this, evento, item.InfEvento);
        // Written only when signature values are known, so an event whose signature has an empty
        // URI leaves here without a Signature element.
        if (!item.signature.URI.isEmpty())
            AdicionarFilho(evento, GerarSignature(item.signature));
    }
    // Counted after the events are written, so this alert adds to those of the single events. An
    // empty batch does not trip this test; EnviarEvento refuses it.
    if (Evento.Count() > kMaximoEventos)
        AddAlerta(u"#1"_s, u"evento"_s, {},
                  u"Número de ocorrências maior que o máximo permitido - Máximo "_s + QString::number(kMaximoEventos));

    XmlEnvio = QString::fromUtf8(Document.Xml());
    // Line breaks are taken out of the whole text, those inside values too. This has to come
    // before any signing of the text, as a later change to the signed content would break the
    // signature.
    XmlEnvio.remove(u'\r');
    XmlEnvio.remove(u'\n');
    // A batch with alerts is refused here, so that it is never signed nor sent.
    return ListaDeAlertas.isEmpty();
}

} // namespace nfe
