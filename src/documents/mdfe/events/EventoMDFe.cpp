// The MDF-e event model and the writer of eventoMDFe.
#include "documents/mdfe/events/EventoMDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"

using namespace dfe;

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

// One row per event kind, shared by the XML writer, the descriptions and the file names. A null
// grupo makes detalhe leave detEvento empty, and a null sufixo makes ObterNomeArquivo throw.
struct DescricaoEvento {
    TpcnTpEvento tipo;
    // The text written into the XML's descEvento element, so changing it changes the document that
    // is sent; longa is used just by DescricaoTipoEvento.
    const char16_t *descEvento;
    const char16_t *longa;  // nullptr: the same as descEvento
    const char16_t *grupo;  // detail group inside detEvento; nullptr: none
    const char16_t *sufixo; // file-name suffix; nullptr: none
};

// The lookup goes by tipo, so the row order carries no meaning as long as no kind is repeated. An
// event that gains a detail group needs both a grupo here and a case in Escrita::detalhe; with the
// row alone, its group would hold nothing but descEvento.
constexpr DescricaoEvento kDescricoes[] = {
    {teCCe, u"Carta de Correcao", u"CARTA DE CORREÇÃO ELETRÔNICA", nullptr, nullptr},
    {teCancelamento, u"Cancelamento", u"CANCELAMENTO DO MDF-e", u"evCancMDFe", u"-can-eve.xml"},
    {teManifDestConfirmacao, u"Confirmacao da Operacao", u"CONFIRMAÇÃO DA OPERAÇÃO", nullptr, nullptr},
    {teManifDestCiencia, u"Ciencia da Operacao", u"CIÊNCIA DA OPERAÇÃO", nullptr, nullptr},
    {teManifDestDesconhecimento, u"Desconhecimento da Operacao", u"DESCONHECIMENTO DA OPERAÇÃO", nullptr, nullptr},
    {teManifDestOperNaoRealizada, u"Operacao nao Realizada", u"OPERAÇÃO NÃO REALIZADA", nullptr, nullptr},
    {teEncerramento, u"Encerramento", u"ENCERRAMENTO", u"evEncMDFe", u"-ped-eve.xml"},
    {teEPEC, u"EPEC", nullptr, nullptr, nullptr},
    {teEPECNFe, u"EPEC", nullptr, nullptr, nullptr},
    {teInclusaoCondutor, u"Inclusao Condutor", u"INCLUSAO CONDUTOR", u"evIncCondutorMDFe", u"-inc-eve.xml"},
    {teMultiModal, u"Registro Multimodal", u"REGISTRO MULTIMODAL", nullptr, nullptr},
    {teRegistroPassagem, u"Registro de Passagem", u"REGISTRO DE PASSAGEM", nullptr, nullptr},
    {teRegistroPassagemBRId, u"Registro de Passagem BRId", u"REGISTRO DE PASSAGEM BRId", nullptr, nullptr},
    {teRegistroCTe, u"CT-e Autorizado para NF-e", nullptr, nullptr, nullptr},
    {teRegistroPassagemNFeCancelado, u"Registro de Passagem para NF-e Cancelado", nullptr, nullptr, nullptr},
    {teRegistroPassagemNFeRFID, u"Registro de Passagem para NF-e RFID", nullptr, nullptr, nullptr},
    {teCTeCancelado, u"CT-e Cancelado", nullptr, nullptr, nullptr},
    {teMDFeCancelado, u"MDF-e Cancelado", nullptr, nullptr, nullptr},
    {teMDFeCancelado2, u"MDF-e Cancelado", nullptr, nullptr, nullptr},
    {teVistoriaSuframa, u"Vistoria SUFRAMA", nullptr, nullptr, nullptr},
    {teConfInternalizacao, u"Confirmacao de Internalizacao da Mercadoria na SUFRAMA", nullptr, nullptr, nullptr},
    {teCTeAutorizado, u"CT-e Autorizado", nullptr, nullptr, nullptr},
    {teMDFeAutorizado, u"MDF-e Autorizado", nullptr, nullptr, nullptr},
    {teMDFeAutorizado2, u"MDF-e Autorizado", nullptr, nullptr, nullptr},
    {teInclusaoDFe, u"Inclusao DF-e", u"INCLUSAO DF-e", u"evIncDFeMDFe", u"-inc-eve.xml"},
    {tePagamentoOperacao, u"Pagamento Operacao MDF-e", nullptr, u"evPagtoOperMDFe", u"-pag-eve.xml"},
    {teEncerramentoFisco, u"Encerramento Fisco", u"ENCERRAMENTO FISCO", nullptr, nullptr},
    {teConfirmaServMDFe, u"Confirmacao Servico Transporte", nullptr, u"evConfirmaServMDFe", u"-ser-eve.xml"},
    {teAlteracaoPagtoServMDFe, u"Alteracao Pagamento Servico MDFe", nullptr, u"evAlteracaoPagtoServMDFe",
     u"-alt-eve.xml"},
};

// Returns null for a kind without a row, and each caller has its own answer to that: an empty
// text, "Não Definido", an exception or no detail at all.
const DescricaoEvento *descricao(TpcnTpEvento tipo)
{
    for (const DescricaoEvento &d : kDescricoes) {
        if (d.tipo == tipo)
            return &d;
    }
    return nullptr;
}

// The limit is shared by the repeated groups infDoc, infPag, Comp and infPrazo.
constexpr int kMaximoOcorrencias = 990;

// Builds the event's tree on behalf of the TEventoMDFe it refers to, which must outlive it.
// Problems do not stop the writing: they go to the writer's alert list, so one pass collects them
// all and GerarXml decides at the end.
class Escrita {
public:
    explicit Escrita(TEventoMDFe &w) : m_w(w) {}

    // The new element is attached to pai as soon as it is built, so the order of the calls is the
    // order of the elements in the XML. Moving a call changes the document's sequence.
    TDAZuXmlNode *campo(TDAZuXmlNode *pai, TDAZuTipoCampoXml tipo, const QString &ID, const QString &TAG, int min,
                        int max, int ocorrencias, const ValorCampo &valor, const QString &descricao = {})
    {
        return AdicionarFilho(pai, m_w.AddCampo(tipo, ID, TAG, min, max, ocorrencias, valor, descricao));
    }
    TDAZuXmlNode *grupo(TDAZuXmlNode *pai, const QString &nome) { return AdicionarFilho(pai, m_w.CriarElemento(nome)); }
    // Called after the groups are written, so it cuts nothing off: 990 items pass, while 991 are
    // all written and raise an alert that makes GerarXml return false.
    void limite(int quantidade, const QString &ID, const QString &TAG)
    {
        if (quantidade > kMaximoOcorrencias)
            m_w.AddAlerta(ID, TAG, {},
                          u"Número de ocorrências maior que o máximo permitido - Máximo "_s +
                              QString::number(kMaximoOcorrencias));
    }

    void infEvento(TDAZuXmlNode *raiz, TInfEvento &inf);

private:
    void autor(TDAZuXmlNode *no, const TInfEvento &inf);
    void detalhe(TDAZuXmlNode *det, const TInfEvento &inf);
    void pagamento(TDAZuXmlNode *pai, const TinfPagCollectionItem &p);

    TEventoMDFe &m_w;
};

// Takes the event as non-const because the computed Id is stored back in the model as well as
// written to the XML.
void Escrita::infEvento(TDAZuXmlNode *raiz, TInfEvento &inf)
{
    inf.Id = IdEventoMDFe(inf);
    // A full Id has 2 letters, 6 digits of event type, 44 of key and 2 of sequence, 54 in all. A
    // key one digit short gives 53 and raises the alert; a longer Id is not caught by this test.
    if (inf.Id.size() < 54)
        m_w.AddAlerta(u"EP04"_s, u"ID"_s, {}, u"ID de Evento inválido"_s);

    TDAZuXmlNode *no = grupo(raiz, u"infEvento"_s);
    SetAtributo(no, u"Id"_s, inf.Id);
    // Resolved once because it serves twice: as the cOrgao element and, further down, to choose
    // the state whose time zone dhEvento is written in.
    const int cOrgao = inf.cOrgao();
    campo(no, xcInt, u"EP05"_s, u"cOrgao"_s, 1, 2, 1, cOrgao);
    campo(no, xcStr, u"EP06"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteToStr(inf.tpAmb));
    autor(no, inf);
    campo(no, xcStr, u"EP08"_s, u"chMDFe"_s, 44, 44, 1, inf.chMDFe);
    if (!ChaveAcessoValidaNFe(inf.chMDFe))
        m_w.AddAlerta(u"EP08"_s, u"chMDFe"_s, {}, u"Chave de MDF-e inválida"_s);

    // Version 3.00 writes the date and time with a zone offset; any other version writes it plain,
    // as in 2024-05-10T08:30:00. An invalid date leaves dh empty, and the field is still handed to
    // campo as one that occurs once.
    const bool comFuso = m_w.Versao == u"3.00";
    QString dh;
    if (inf.dhEvento.isValid())
        dh = comFuso ? DataHoraComFuso(inf.dhEvento, CodigoUFToUF(cOrgao))
                     : inf.dhEvento.toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    campo(no, xcStr, u"EP09"_s, u"dhEvento"_s, 1, comFuso ? 50 : 25, 1, dh);
    campo(no, xcInt, u"EP10"_s, u"tpEvento"_s, 6, 6, 1, inf.TipoEvento());
    campo(no, xcInt, u"EP11"_s, u"nSeqEvento"_s, 1, 2, 1, inf.nSeqEvento);

    // detEvento and its version attribute are written for every kind of event, even when detalhe
    // then adds nothing inside.
    TDAZuXmlNode *det = grupo(no, u"detEvento"_s);
    SetAtributo(det, u"versaoEvento"_s, m_w.Versao);
    detalhe(det, inf);
}

void Escrita::autor(TDAZuXmlNode *no, const TInfEvento &inf)
{
    // The author is the document given in the event, reduced to its digits; when it has none, the
    // issuer's document is taken from the key.
    QString doc = SomenteNumeros(inf.CNPJCPF);
    if (doc.isEmpty())
        doc = ExtrairCNPJCPFChaveNFe(inf.chMDFe);
    // The series kept for issuers with a CPF carry it in the key's 14-digit field.
    const int serie = ExtrairSerieChaveNFe(inf.chMDFe);
    // For series 910 to 969, both ends included, the first three digits are padding and the other
    // eleven are the CPF: "00011122233344" becomes "11122233344". This applies also to a 14-digit
    // document given in the event itself, and it must come before the size test below, which would
    // otherwise write a CNPJ.
    if (doc.size() == 14 && serie >= 910 && serie <= 969)
        doc = doc.mid(3, 11);
    // Just the size picks the element: 14 digits go out as CNPJ, and any other length, even an
    // empty text, goes out as CPF and is left to ValidarCPF to flag.
    if (doc.size() == 14) {
        campo(no, xcStr, u"EP07"_s, u"CNPJ"_s, 14, 14, 1, doc);
        if (!ValidarCNPJ(doc))
            m_w.AddAlerta(u"EP07"_s, u"CNPJ"_s, u"CNPJ(MF)"_s, u"Conteúdo inválido"_s);
    } else {
        campo(no, xcStr, u"EP07"_s, u"CPF"_s, 11, 11, 1, doc);
        if (!ValidarCPF(doc))
            m_w.AddAlerta(u"EP07"_s, u"CPF"_s, u"CPF"_s, u"Conteúdo inválido"_s);
    }
}

// Writes the group that belongs to the event's kind, opening with descEvento, which all the groups
// share. The fields of TDetEvento that the kind does not use are ignored, whatever they hold.
void Escrita::detalhe(TDAZuXmlNode *det, const TInfEvento &inf)
{
    const DescricaoEvento *d = descricao(inf.tpEvento);
    if (!d || !d->grupo)
        return;
    const TDetEvento &e = inf.detEvento;
    TDAZuXmlNode *g = grupo(det, QString::fromUtf16(d->grupo));
    campo(g, xcStr, u"EP13"_s, u"descEvento"_s, 4, 60, 1, inf.DescEvento());
    switch (inf.tpEvento) {
    case teCancelamento:
        campo(g, xcStr, u"EP14"_s, u"nProt"_s, 15, 15, 1, e.nProt);
        campo(g, xcStr, u"EP15"_s, u"xJust"_s, 15, 255, 1, e.xJust);
        break;
    case teEncerramento:
        campo(g, xcStr, u"EP14"_s, u"nProt"_s, 15, 15, 1, e.nProt);
        campo(g, xcDat, u"EP16"_s, u"dtEnc"_s, 10, 10, 1, e.dtEnc);
        campo(g, xcInt, u"EP17"_s, u"cUF"_s, 2, 2, 1, e.cUF);
        campo(g, xcInt, u"EP18"_s, u"cMun"_s, 7, 7, 1, e.cMun);
        // The flag is written just when it is yes; its absence stands for no.
        if (e.indEncPorTerceiro == tiSim)
            campo(g, xcStr, u"EP19"_s, u"indEncPorTerceiro"_s, 1, 1, 1, u"1"_s);
        break;
    case teInclusaoCondutor: {
        TDAZuXmlNode *c = grupo(g, u"condutor"_s);
        campo(c, xcStr, u"EP20"_s, u"xNome"_s, 1, 60, 1, e.xNome);
        campo(c, xcStr, u"EP21"_s, u"CPF"_s, 11, 11, 1, e.CPF);
        break;
    }
    case teInclusaoDFe:
        campo(g, xcStr, u"EP14"_s, u"nProt"_s, 15, 15, 1, e.nProt);
        campo(g, xcInt, u"EP22"_s, u"cMunCarrega"_s, 7, 7, 1, e.cMunCarrega);
        campo(g, xcStr, u"EP23"_s, u"xMunCarrega"_s, 2, 60, 1, e.xMunCarrega);
        for (int i = 0; i < e.infDoc.Count(); ++i) {
            TDAZuXmlNode *doc = grupo(g, u"infDoc"_s);
            campo(doc, xcInt, u"EP25"_s, u"cMunDescarga"_s, 7, 7, 1, e.infDoc[i].cMunDescarga);
            campo(doc, xcStr, u"EP26"_s, u"xMunDescarga"_s, 2, 60, 1, e.infDoc[i].xMunDescarga);
            campo(doc, xcStr, u"EP27"_s, u"chNFe"_s, 44, 44, 1, e.infDoc[i].chNFe);
        }
        limite(e.infDoc.Count(), u"EP24"_s, u"infDoc"_s);
        break;
    case tePagamentoOperacao: {
        campo(g, xcStr, u"EP14"_s, u"nProt"_s, 15, 15, 1, e.nProt);
        TDAZuXmlNode *v = grupo(g, u"infViagens"_s);
        campo(v, xcInt, u"EP28"_s, u"qtdViagens"_s, 5, 5, 1, e.infViagens.qtdViagens);
        campo(v, xcInt, u"EP29"_s, u"nroViagem"_s, 5, 5, 1, e.infViagens.nroViagem);
        // Both payment events write their infPag groups through pagamento, so a change there
        // affects the two of them.
        for (int i = 0; i < e.infPag.Count(); ++i)
            pagamento(g, e.infPag[i]);
        limite(e.infPag.Count(), u"#01"_s, u"infPag"_s);
        break;
    }
    case teConfirmaServMDFe:
        campo(g, xcStr, u"EP14"_s, u"nProt"_s, 15, 15, 1, e.nProt);
        break;
    case teAlteracaoPagtoServMDFe:
        campo(g, xcStr, u"EP14"_s, u"nProt"_s, 15, 15, 1, e.nProt);
        for (int i = 0; i < e.infPag.Count(); ++i)
            pagamento(g, e.infPag[i]);
        limite(e.infPag.Count(), u"#01"_s, u"infPag"_s);
        break;
    default:
        break;
    }
}

// Writes one infPag group: who pays, the components, the contract values, the instalments and last
// the bank details.
void Escrita::pagamento(TDAZuXmlNode *pai, const TinfPagCollectionItem &p)
{
    TDAZuXmlNode *no = grupo(pai, u"infPag"_s);
    campo(no, xcStr, u"#02"_s, u"xNome"_s, 2, 60, 0, p.xNome);
    // A foreign identification takes precedence: when it is filled, CNPJCPF is not written even if
    // it holds a value.
    if (!p.idEstrangeiro.isEmpty())
        campo(no, xcStr, u"#05"_s, u"idEstrangeiro"_s, 2, 20, 0, p.idEstrangeiro);
    else
        AdicionarFilho(no, m_w.AddCampoCNPJCPF(u"#03"_s, u"#04"_s, p.CNPJCPF));
    for (int i = 0; i < p.Comp.Count(); ++i) {
        TDAZuXmlNode *c = grupo(no, u"Comp"_s);
        campo(c, xcStr, u"#07"_s, u"tpComp"_s, 2, 2, 1, CompToStr(p.Comp[i].tpComp));
        campo(c, xcDe2, u"#08"_s, u"vComp"_s, 1, 15, 1, p.Comp[i].vComp);
        campo(c, xcStr, u"#09"_s, u"xComp"_s, 2, 60, 0, p.Comp[i].xComp);
    }
    limite(p.Comp.Count(), u"#06"_s, u"Comp"_s);
    campo(no, xcDe2, u"#10"_s, u"vContrato"_s, 1, 15, 1, p.vContrato);
    campo(no, xcStr, u"#11"_s, u"indPag"_s, 1, 1, 1, IndPagToStr(p.indPag));
    // An advance of zero is left out instead of being written as 0.00.
    if (p.vAdiant != Currency())
        campo(no, xcDe2, u"#12"_s, u"vAdiant"_s, 1, 15, 1, p.vAdiant);
    if (p.indAntecipaAdiant == tiSim)
        campo(no, xcStr, u"#13"_s, u"indAntecipaAdiant"_s, 1, 1, 1, u"1"_s);
    // Instalments belong to payment by term; with any other indPag the ones in the model are
    // skipped silently and not counted against the limit.
    if (p.indPag == ipPrazo) {
        for (int i = 0; i < p.infPrazo.Count(); ++i) {
            TDAZuXmlNode *pr = grupo(no, u"infPrazo"_s);
            // The number is padded to three digits, so instalment 1 is written as "001".
            campo(pr, xcStr, u"#15"_s, u"nParcela"_s, 3, 3, 1, IntToStrZero(p.infPrazo[i].nParcela, 3));
            campo(pr, xcDat, u"#16"_s, u"dVenc"_s, 10, 10, 1, p.infPrazo[i].dVenc);
            campo(pr, xcDe2, u"#17"_s, u"vParcela"_s, 1, 15, 1, p.infPrazo[i].vParcela);
        }
        limite(p.infPrazo.Count(), u"#14"_s, u"infPrazo"_s);
    }
    campo(no, xcStr, u"#18"_s, u"tpAntecip"_s, 1, 1, 0, TpAntecipToStr(p.tpAntecip));
    TDAZuXmlNode *banc = grupo(no, u"infBanc"_s);
    // One way of payment is written, the first that is filled: PIX, then CNPJIPEF, then bank and
    // branch. The last is also the fallback when all are empty, so its two fields are handed on as
    // required ones.
    if (!p.infBanc.PIX.isEmpty()) {
        campo(banc, xcStr, u"#19"_s, u"PIX"_s, 2, 60, 1, p.infBanc.PIX);
    } else if (!p.infBanc.CNPJIPEF.isEmpty()) {
        campo(banc, xcStr, u"#20"_s, u"CNPJIPEF"_s, 14, 14, 1, p.infBanc.CNPJIPEF);
    } else {
        campo(banc, xcStr, u"#21"_s, u"codBanco"_s, 3, 5, 1, p.infBanc.codBanco);
        campo(banc, xcStr, u"#22"_s, u"codAgencia"_s, 1, 10, 1, p.infBanc.codAgencia);
    }
}

} // namespace

const QString &NamespaceMDFe()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QString ns = u"http://www.portalfiscal.inf.br/mdfe"_s;
    return ns;
}

// Type 110111 and sequence 1 give "ID110111", the key's 44 digits and "01". The key is reduced to
// its digits, so a prefix or punctuation in chMDFe does not reach the Id.
QString IdEventoMDFe(const TInfEvento &evento)
{
    return u"ID"_s + evento.TipoEvento() + SomenteNumeros(evento.chMDFe) + IntToStrZero(evento.nSeqEvento, 2);
}

int TInfEvento::cOrgao() const
{
    // Zero means that no agency was set, and the state code in the key takes its place; a value
    // set explicitly wins.
    return m_cOrgao != 0 ? m_cOrgao : CodigoUFDaChave(chMDFe);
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
    // Kinds without a long text fall back on the short one: teCTeCancelado gives "CT-e Cancelado".
    return QString::fromUtf16(d->longa ? d->longa : d->descEvento);
}

TEventoMDFe::TEventoMDFe() = default;
TEventoMDFe::~TEventoMDFe() = default;

std::unique_ptr<TDAZuXmlWriterOptions> TEventoMDFe::CriarOpcoes()
{
    return std::make_unique<TDAZuXmlWriterOptions>();
}

// The name is the first event's chMDFe followed by the suffix of tipo, such as "-can-eve.xml". The
// suffix depends on the argument and not on the event's own kind, and Evento must already hold an
// item.
QString TEventoMDFe::ObterNomeArquivo(TpcnTpEvento tipo) const
{
    const DescricaoEvento *d = descricao(tipo);
    if (!d || !d->sufixo)
        throw EventoException(u"Obter nome do arquivo de Evento não Implementado!"_s);
    return Evento[0].InfEvento.chMDFe + QString::fromUtf16(d->sufixo);
}

// Writes the first item of Evento, which must exist, and leaves the text in XmlEnvio. That text is
// filled even when the answer is false, so callers must go by the return value and ListaDeAlertas.
bool TEventoMDFe::GerarXml()
{
    // What an earlier call left is dropped first; an old alert kept in the list would make a
    // correct event be refused.
    ListaDeAlertas.clear();
    Document.Clear();
    XmlEnvio.clear();
    TInfEventoCollectionItem &item = Evento[0];

    TDAZuXmlNode *raiz = CriarElemento(u"eventoMDFe"_s, NamespaceMDFe());
    SetAtributo(raiz, u"versao"_s, Versao);
    Document.SetRoot(raiz);
    Escrita(*this).infEvento(raiz, item.InfEvento);
    // The signature goes in after infEvento, as its sibling under the root, and just when its URI
    // is filled; otherwise the event leaves here unsigned.
    if (!item.signature.URI.isEmpty())
        AdicionarFilho(raiz, GerarSignature(item.signature));

    XmlEnvio = QString::fromUtf8(Document.Xml());
    // Line breaks go now, before the event is signed: removing them from the signed element
    // afterwards would change its digest and invalidate the signature.
    XmlEnvio.remove(u'\r');
    XmlEnvio.remove(u'\n');
    // An event with alerts is refused here, so that it is never signed nor sent.
    return ListaDeAlertas.isEmpty();
}

} // namespace mdfe
