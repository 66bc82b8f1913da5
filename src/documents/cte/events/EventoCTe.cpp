// The CT-e event model and the writer of the eventoCTe message.
#include "documents/cte/events/EventoCTe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/ValorCampo.h"
#include "documents/model/UtilNFe.h"
#include "platform/fiscalutil/InscricaoEstadual.h"

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Where an event file name takes its number from.
enum class BaseNome { Nenhuma, Lote, Chave };

// One row of the table that feeds the event's description in the XML, its printed title and its
// file name. BaseNome::Nenhuma marks a type that has no file name, and its suffix is null.
struct DescricaoEvento {
    TpcnTpEvento tipo;
    // Written into the XML, hence without accents. When null, DescEvento is empty and the printed
    // title is "Não Definido".
    const char16_t *descEvento;
    const char16_t *impressa; // nullptr: the same as descEvento
    BaseNome base;
    const char16_t *sufixo;
};

// Searched by type, and the first match wins, so a type must appear once. A row whose base is Lote
// or Chave needs a suffix. To give a new type a detail group in the message, add it to kGrupos in
// gerarDetalhe too.
constexpr DescricaoEvento kDescricoes[] = {
    {teCCe, u"Carta de Correcao", u"CARTA DE CORREÇÃO ELETRÔNICA", BaseNome::Lote, u"-cce.xml"},
    {teCancelamento, u"Cancelamento", u"CANCELAMENTO DO CT-e", BaseNome::Lote, u"-can-eve.xml"},
    {teEPEC, u"EPEC", nullptr, BaseNome::Chave, u"-ped-epec.xml"},
    {teMultiModal, u"Registro Multimodal", u"REGISTRO MULTIMODAL", BaseNome::Chave, u"-reg-multimodal.xml"},
    {teGTV, u"Informacoes da GTV", u"Informações da GTV", BaseNome::Chave, u"-gtv.xml"},
    {teComprEntrega, u"Comprovante de Entrega do CT-e", nullptr, BaseNome::Chave, u"-comp-entr.xml"},
    {teCancComprEntrega, u"Cancelamento do Comprovante de Entrega do CT-e", nullptr, BaseNome::Chave,
     u"-can-entr.xml"},
    {teInsucessoEntregaCTe, u"Insucesso na Entrega do CT-e", nullptr, BaseNome::Chave, u"-ins-entr.xml"},
    {teCancInsucessoEntregaCTe, u"Cancelamento do Insucesso de Entrega do CT-e", nullptr, BaseNome::Chave,
     u"-can-ins-entr.xml"},
    {tePrestDesacordo, u"Prestacao do Servico em Desacordo", u"Prestação do Serviço em Desacordo", BaseNome::Chave,
     u"-prest-desac.xml"},
    {teCancPrestDesacordo, u"Cancelamento Prestacao do Servico em Desacordo", nullptr, BaseNome::Chave,
     u"-can-prest-desac.xml"},
    {teMDFeAutorizado2, u"MDF-e Autorizado", nullptr, BaseNome::Chave, u"-mdfe-aut.xml"},
    {teMDFeCancelado2, u"MDF-e Cancelado", nullptr, BaseNome::Chave, u"-mdfe-can.xml"},
    // Types of the other fiscal documents, named for print-outs and for files of the same kinds.
    {teCancSubst, nullptr, nullptr, BaseNome::Lote, u"-can-eve.xml"},
    {teManifDestConfirmacao, u"Confirmacao da Operacao", u"CONFIRMAÇÃO DA OPERAÇÃO", BaseNome::Lote, u"-man-des.xml"},
    {teManifDestCiencia, u"Ciencia da Operacao", u"CIÊNCIA DA OPERAÇÃO", BaseNome::Lote, u"-man-des.xml"},
    {teManifDestDesconhecimento, u"Desconhecimento da Operacao", u"DESCONHECIMENTO DA OPERAÇÃO", BaseNome::Lote,
     u"-man-des.xml"},
    {teManifDestOperNaoRealizada, u"Operacao nao Realizada", u"OPERAÇÃO NÃO REALIZADA", BaseNome::Lote,
     u"-man-des.xml"},
    {tePedProrrog1, nullptr, nullptr, BaseNome::Chave, u"-ped-prorr.xml"},
    {tePedProrrog2, nullptr, nullptr, BaseNome::Chave, u"-ped-prorr.xml"},
    {teCanPedProrrog1, nullptr, nullptr, BaseNome::Chave, u"-can-prorr.xml"},
    {teCanPedProrrog2, nullptr, nullptr, BaseNome::Chave, u"-can-prorr.xml"},
    {teComprEntregaCTe, nullptr, nullptr, BaseNome::Chave, u"-comp-entr.xml"},
    {teCancComprEntregaCTe, nullptr, nullptr, BaseNome::Chave, u"-can-entr.xml"},
    {teEncerramento, u"Encerramento", u"ENCERRAMENTO", BaseNome::Nenhuma, nullptr},
    {teEPECNFe, u"EPEC", nullptr, BaseNome::Nenhuma, nullptr},
    {teInclusaoCondutor, u"Inclusao Condutor", u"INCLUSAO CONDUTOR", BaseNome::Nenhuma, nullptr},
    {teRegistroPassagem, u"Registro de Passagem", u"REGISTRO DE PASSAGEM", BaseNome::Nenhuma, nullptr},
    {teRegistroPassagemBRId, u"Registro de Passagem BRId", u"REGISTRO DE PASSAGEM BRId", BaseNome::Nenhuma, nullptr},
    {teRegistroCTe, u"CT-e Autorizado para NF-e", nullptr, BaseNome::Nenhuma, nullptr},
    {teRegistroPassagemNFeCancelado, u"Registro de Passagem para NF-e Cancelado", nullptr, BaseNome::Nenhuma, nullptr},
    {teRegistroPassagemNFeRFID, u"Registro de Passagem para NF-e RFID", nullptr, BaseNome::Nenhuma, nullptr},
    {teCTeCancelado, u"CT-e Cancelado", nullptr, BaseNome::Nenhuma, nullptr},
    {teMDFeCancelado, u"MDF-e Cancelado", nullptr, BaseNome::Nenhuma, nullptr},
    {teVistoriaSuframa, u"Vistoria SUFRAMA", nullptr, BaseNome::Nenhuma, nullptr},
    {teConfInternalizacao, u"Confirmacao de Internalizacao da Mercadoria na SUFRAMA", nullptr, BaseNome::Nenhuma,
     nullptr},
    {teCTeAutorizado, u"CT-e Autorizado", nullptr, BaseNome::Nenhuma, nullptr},
    {teMDFeAutorizado, u"MDF-e Autorizado", nullptr, BaseNome::Nenhuma, nullptr},
    {teAutCteComplementar, u"Autorizado CTe Complementar", nullptr, BaseNome::Nenhuma, nullptr},
    {teCancCteComplementar, u"Cancelado CTe Complementar", nullptr, BaseNome::Nenhuma, nullptr},
    {teCTeSubstituicao, u"CTe de Substituicao", nullptr, BaseNome::Nenhuma, nullptr},
    {teCTeAnulacao, u"CTe de Anulacao", nullptr, BaseNome::Nenhuma, nullptr},
    {teLiberacaoEPEC, u"Liberacao de EPEC", nullptr, BaseNome::Nenhuma, nullptr},
    {teLiberacaoPrazoCanc, u"Liberacao Prazo Cancelamento", nullptr, BaseNome::Nenhuma, nullptr},
    {teAutorizadoRedespacho, u"Autorizado Redespacho", nullptr, BaseNome::Nenhuma, nullptr},
    {teautorizadoRedespIntermed, u"Autorizado Redespacho Intermediario", nullptr, BaseNome::Nenhuma, nullptr},
    {teAutorizadoSubcontratacao, u"Autorizado Subcontratacao", nullptr, BaseNome::Nenhuma, nullptr},
    {teautorizadoServMultimodal, u"Autorizado Servico Vinculado Multimodal", nullptr, BaseNome::Nenhuma, nullptr},
};

// Returns null for a type outside the table, which callers must test. The pointer refers to the
// constant table, so it stays valid and nobody has to free it.
const DescricaoEvento *descricao(TpcnTpEvento tipo)
{
    for (const DescricaoEvento &d : kDescricoes) {
        if (d.tipo == tipo)
            return &d;
    }
    return nullptr;
}

const QString kNamespaceCTe = u"http://www.portalfiscal.inf.br/cte"_s;
// Going past these limits raises an alert and cuts nothing; the surplus items are still written.
constexpr int kMaximoItens = 990;
constexpr int kMaximoEntregas = 2000;

// Creates the field through the writer, which also receives its lengths and description, and hangs
// it under pai. An ocorrencias of 1 marks a required field and 0 an optional one.
TDAZuXmlNode *campo(TEventoCTe &w, TDAZuXmlNode *pai, TDAZuTipoCampoXml tipo, const QString &ID,
                    const QString &TAG, int min, int max, int ocorrencias, const ValorCampo &valor,
                    const QString &desc = {})
{
    return AdicionarFilho(pai, w.AddCampo(tipo, ID, TAG, min, max, ocorrencias, valor, desc));
}

// The order in which groups and fields are added is the order of the elements in the message, so
// the calls in the functions below must follow the layout.
TDAZuXmlNode *grupo(TEventoCTe &w, TDAZuXmlNode *pai, const QString &nome)
{
    return AdicionarFilho(pai, w.CriarElemento(nome));
}

// Raises one alert for the whole list: 990 corrections pass, 991 are reported.
void alertaMaximo(TEventoCTe &w, int quantos, int maximo, const QString &tag)
{
    if (quantos > maximo)
        w.AddAlerta(u"#1"_s, tag, {},
                    u"Número de ocorrências maior que o máximo permitido - Máximo "_s + QString::number(maximo));
}

// The date-time with the UTC offset of the state; empty for an empty date-time.
QString comFuso(const QDateTime &dataHora, const QString &UF)
{
    if (!dataHora.isValid() || EhDataNula(dataHora.date()))
        return {};
    return DataHoraComFuso(dataHora, UF);
}

// The state is checked when it is required or when it has content, so an optional empty one raises
// no alert. Length is left to the field, and the check against the known states is made here.
void campoUF(TEventoCTe &w, TDAZuXmlNode *pai, const QString &ID, const QString &UF, int ocorrencias = 1)
{
    campo(w, pai, xcStr, ID, u"UF"_s, 2, 2, ocorrencias, UF, u"Sigla da UF"_s);
    if ((ocorrencias > 0 || !UF.isEmpty()) && !docfiscal::UFValida(UF))
        w.AddAlerta(ID, u"UF"_s, u"Sigla da UF"_s, u"Conteúdo inválido"_s);
}

// The registration as the layout takes it: "ISENTO" untouched, anything else its digits only.
void campoIE(TEventoCTe &w, TDAZuXmlNode *pai, const QString &ID, const QString &IE, const QString &UF)
{
    if (IE.isEmpty())
        return;
    // The comparison ignores case and outer blanks, but the text is written as it was given. The
    // check below also gets the original text, together with the state whose rules apply.
    const bool isento = IE.trimmed().toUpper() == u"ISENTO";
    campo(w, pai, xcStr, ID, u"IE"_s, 0, 14, 0, isento ? IE : SomenteNumeros(IE), u"Inscrição Estadual"_s);
    if (!fiscalutil::ieValida(IE, UF))
        w.AddAlerta(ID, u"IE"_s, u"Inscrição Estadual"_s, u"Conteúdo inválido"_s);
}

// Tells documentoAutor which events are sent by the recipient, for whom the issuer's series says
// nothing about the author.
bool ehManifestacao(TpcnTpEvento tipo)
{
    return tipo == teManifDestConfirmacao || tipo == teManifDestCiencia || tipo == teManifDestDesconhecimento
           || tipo == teManifDestOperNaoRealizada;
}

// The author: the number given, else the issuer's from the key. A CNPJ-width number on a key of
// the series kept for CPF issuers (910-969) is such a CPF, except for a recipient's manifestation.
QString documentoAutor(const TInfEvento &evento)
{
    QString doc = SomenteNumeros(evento.CNPJ);
    const QString chave = ChaveAcessoSemFormatacao(evento.chCTe);
    // The key holds the issuer's number, so an event without an author is taken as the issuer's
    // own.
    if (doc.isEmpty())
        doc = ExtrairCNPJCPFChaveNFe(chave);
    const int serie = ExtrairSerieChaveNFe(chave);
    // The key stores a CPF padded with three zeros to 14 digits, so its last 11 are the CPF. With
    // series 920 "000" plus 11 digits loses the zeros; with series 909 or 970 the 14 digits stay.
    if (doc.size() == 14 && serie >= 910 && serie <= 969 && !ehManifestacao(evento.tpEvento))
        doc = doc.right(11);
    return doc;
}

// Writes one infCorrecao per correction and then the conditions of use, which come once, after the
// whole list.
void gerarCCe(TEventoCTe &w, TDAZuXmlNode *g, const TDetEvento &d)
{
    for (int i = 0; i < d.infCorrecao.Count(); ++i) {
        const TInfCorrecaoCollectionItem &c = d.infCorrecao[i];
        TDAZuXmlNode *no = grupo(w, g, u"infCorrecao"_s);
        campo(w, no, xcStr, u"EP04"_s, u"grupoAlterado"_s, 1, 20, 1, c.grupoAlterado);
        campo(w, no, xcStr, u"EP05"_s, u"campoAlterado"_s, 1, 20, 1, c.campoAlterado);
        campo(w, no, xcStr, u"EP06"_s, u"valorAlterado"_s, 1, 500, 1, c.valorAlterado);
        // Zero means that the correction does not refer to a numbered item, and the element is
        // left out. Item 5 is written as "05".
        if (c.nroItemAlterado != 0)
            campo(w, no, xcStr, u"EP07"_s, u"nroItemAlterado"_s, 2, 2, 0, IntToStrZero(c.nroItemAlterado, 2));
    }
    alertaMaximo(w, d.infCorrecao.Count(), kMaximoItens, u"infCorrecao"_s);
    campo(w, g, xcStr, u"HP20a"_s, u"xCondUso"_s, 1, 5000, 1, d.xCondUso());
}

// Writes the justification, the values, the taker's group and the route. The layout version
// matters twice: for the name of the taker's group and for the two fields at the end.
void gerarEPEC(TEventoCTe &w, TDAZuXmlNode *g, const TDetEvento &d)
{
    campo(w, g, xcStr, u"EP04"_s, u"xJust"_s, 15, 255, 1, d.xJust);
    campo(w, g, xcDe2, u"EP05"_s, u"vICMS"_s, 1, 15, 1, d.vICMS, u"Valor do ICMS"_s);
    campo(w, g, xcDe2, u"EP05"_s, u"vICMSST"_s, 1, 15, 1, d.vICMSST, u"Valor do ICMS"_s);
    campo(w, g, xcDe2, u"EP06"_s, u"vTPrest"_s, 1, 15, 1, d.vTPrest, u"Valor total da prestação do serviço"_s);
    campo(w, g, xcDe2, u"EP07"_s, u"vCarga"_s, 1, 15, 1, d.vCarga, u"Valor total da mercadoria"_s);
    // Layout 2.00 calls the group toma04 and the later ones toma4; the content is the same.
    TDAZuXmlNode *toma = grupo(w, g, w.VersaoDF == ve200 ? u"toma04"_s : u"toma4"_s);
    campo(w, toma, xcStr, u"EP09"_s, u"toma"_s, 1, 1, 1, TomadorToStr(d.toma), u"Tomador do Serviço"_s);
    campoUF(w, toma, u"EP10"_s, d.UF);
    // The two identifiers stand for the two forms of the number, CNPJ and CPF, which share this
    // one field of the model.
    AdicionarFilho(toma, w.AddCampoCNPJCPF(u"EP11"_s, u"EP12"_s, d.CNPJCPF));
    campoIE(w, toma, u"EP13"_s, d.IE, d.UF);
    campo(w, g, xcStr, u"EP14"_s, u"modal"_s, 2, 2, 1, ModalToStr(d.modal), u"Tipo de Modal"_s);
    campo(w, g, xcStr, u"EP15"_s, u"UFIni"_s, 2, 2, 1, d.UFIni, u"Sigla da UF"_s);
    if (!docfiscal::UFValida(d.UFIni))
        w.AddAlerta(u"EP15"_s, u"UFIni"_s, u"Sigla da UF"_s, u"Conteúdo inválido"_s);
    campo(w, g, xcStr, u"EP16"_s, u"UFFim"_s, 2, 2, 1, d.UFFim, u"Sigla da UF"_s);
    if (!docfiscal::UFValida(d.UFFim))
        w.AddAlerta(u"EP16"_s, u"UFFim"_s, u"Sigla da UF"_s, u"Conteúdo inválido"_s);
    // Layout 2.00 ends at UFFim. The others add the type, fixed at "0" here, and the emission time
    // with the offset of the taker's state: 10+1+8+6 = 25 characters, as in
    // 2024-01-31T10:00:00-03:00.
    if (w.VersaoDF != ve200) {
        campo(w, g, xcStr, u"EP17"_s, u"tpCTe"_s, 1, 1, 1, u"0"_s, u"Tipo do Conhecimento"_s);
        campo(w, g, xcStr, u"EP18"_s, u"dhEmi"_s, 25, 25, 1, comFuso(d.dhEmi, d.UF), u"Data de emissão"_s);
    }
}

// Writes the sender or the recipient of a GTV. ids must hold five identifiers in this order: two
// for the CNPJ or CPF, then IE, UF and xNome. They are indexed without a check.
void gerarParte(TEventoCTe &w, TDAZuXmlNode *item, const QString &nome, const TInfRemDest &p,
                const QStringList &ids)
{
    TDAZuXmlNode *no = grupo(w, item, nome);
    AdicionarFilho(no, w.AddCampoCNPJCPF(ids[0], ids[1], p.CNPJCPF));
    campoIE(w, no, ids[2], p.IE, p.UF);
    campoUF(w, no, ids[3], p.UF);
    campo(w, no, xcStr, ids[4], u"xNome"_s, 2, 60, 1, p.xNome);
}

// Writes one infGTV per item, with its own species, sender, recipient and vehicle. The species
// come before the two parties, so the inner loop cannot be moved behind them.
void gerarGTV(TEventoCTe &w, TDAZuXmlNode *g, const TDetEvento &d)
{
    for (int i = 0; i < d.infGTV.Count(); ++i) {
        const TInfGTVCollectionItem &gtv = d.infGTV[i];
        TDAZuXmlNode *no = grupo(w, g, u"infGTV"_s);
        campo(w, no, xcStr, u"EP04"_s, u"nDoc"_s, 20, 20, 1, gtv.nDoc);
        campo(w, no, xcStr, u"EP05"_s, u"id"_s, 20, 20, 1, gtv.id);
        campo(w, no, xcStr, u"EP06"_s, u"serie"_s, 3, 3, 0, gtv.serie);
        campo(w, no, xcStr, u"EP07"_s, u"subserie"_s, 3, 3, 0, gtv.subserie);
        campo(w, no, xcDat, u"EP08"_s, u"dEmi"_s, 10, 10, 1, gtv.dEmi.date());
        campo(w, no, xcInt, u"EP09"_s, u"nDV"_s, 1, 1, 1, gtv.nDV);
        campo(w, no, xcDe4, u"EP10"_s, u"qCarga"_s, 1, 15, 1, gtv.qCarga);
        for (int j = 0; j < gtv.infEspecie.Count(); ++j) {
            TDAZuXmlNode *esp = grupo(w, no, u"infEspecie"_s);
            campo(w, esp, xcStr, u"EP12"_s, u"tpEspecie"_s, 1, 1, 1, EspecieToStr(gtv.infEspecie[j].tpEspecie));
            campo(w, esp, xcDe2, u"EP13"_s, u"vEspecie"_s, 1, 15, 0, gtv.infEspecie[j].vEspecie);
        }
        gerarParte(w, no, u"rem"_s, gtv.rem, {u"EP15"_s, u"EP16"_s, u"EP17"_s, u"EP18"_s, u"EP19"_s});
        gerarParte(w, no, u"dest"_s, gtv.dest, {u"EP21"_s, u"EP22"_s, u"EP23"_s, u"EP24"_s, u"EP25"_s});
        // The three vehicle fields are optional, unlike the number, id, date and load above.
        campo(w, no, xcStr, u"EP26"_s, u"placa"_s, 7, 7, 0, gtv.placa);
        campo(w, no, xcStr, u"EP27"_s, u"UF"_s, 2, 2, 0, gtv.UF);
        campo(w, no, xcStr, u"EP28"_s, u"RNTRC"_s, 6, 8, 0, gtv.RNTRC);
    }
    alertaMaximo(w, d.infGTV.Count(), kMaximoItens, u"infGTV"_s);
}

// Shared by the proof of delivery and the failed delivery, which both end with the list of NF-e
// keys. Each key gets an infEntrega of its own.
void gerarEntregas(TEventoCTe &w, TDAZuXmlNode *g, const TDetEvento &d)
{
    for (int i = 0; i < d.infEntrega.Count(); ++i)
        campo(w, grupo(w, g, u"infEntrega"_s), xcStr, u"EP12"_s, u"chNFe"_s, 44, 44, 1, d.infEntrega[i].chNFe);
    alertaMaximo(w, d.infEntrega.Count(), kMaximoEntregas, u"infEntrega"_s);
}

// The two times take their offset from the detail's own UF field, so that field must be filled
// even though it is not written in this group.
void gerarComprovante(TEventoCTe &w, TDAZuXmlNode *g, const TDetEvento &d)
{
    campo(w, g, xcStr, u"EP03"_s, u"nProt"_s, 15, 15, 1, d.nProt);
    campo(w, g, xcStr, u"EP05"_s, u"dhEntrega"_s, 25, 25, 1, comFuso(d.dhEntrega, d.UF), u"Data de emissão"_s);
    campo(w, g, xcStr, u"EP04"_s, u"nDoc"_s, 2, 20, 1, d.nDoc);
    campo(w, g, xcStr, u"EP06"_s, u"xNome"_s, 2, 60, 1, d.xNome);
    campo(w, g, xcDe6, u"EP07"_s, u"latitude"_s, 1, 10, 0, d.latitude);
    campo(w, g, xcDe6, u"EP08"_s, u"longitude"_s, 1, 11, 0, d.longitude);
    campo(w, g, xcStr, u"EP09"_s, u"hashEntrega"_s, 28, 28, 1, d.hashEntrega);
    campo(w, g, xcStr, u"EP10"_s, u"dhHashEntrega"_s, 25, 25, 1, comFuso(d.dhHashEntrega, d.UF),
          u"Data de emissão"_s);
    gerarEntregas(w, g, d);
}

// Follows the proof of delivery in outline, with the attempt and its reason in place of the
// receiver's document and name. Here too the offset of the times comes from the detail's UF.
void gerarInsucesso(TEventoCTe &w, TDAZuXmlNode *g, const TDetEvento &d)
{
    campo(w, g, xcStr, u"EP03"_s, u"nProt"_s, 15, 15, 1, d.nProt);
    campo(w, g, xcStr, u"EP05"_s, u"dhTentativaEntrega"_s, 25, 25, 1, comFuso(d.dhTentativaEntrega, d.UF),
          u"Data de emissão"_s);
    // Zero means that no attempt number was given and omits the element; the second attempt is
    // written as "002".
    if (d.nTentativa != 0)
        campo(w, g, xcStr, u"EP04"_s, u"nTentativa"_s, 3, 3, 0, IntToStrZero(d.nTentativa, 3));
    campo(w, g, xcStr, u"EP06"_s, u"tpMotivo"_s, 1, 1, 1, TpMotivoCTeToStr(d.tpMotivo));
    // The free text belongs to the reason tmOutro. With another reason a filled xJustMotivo is
    // ignored.
    if (d.tpMotivo == tmOutro)
        campo(w, g, xcStr, u"EP07"_s, u"xJustMotivo"_s, 25, 250, 0, d.xJustMotivo);
    campo(w, g, xcDe6, u"EP08"_s, u"latitude"_s, 1, 10, 0, d.latitude);
    campo(w, g, xcDe6, u"EP09"_s, u"longitude"_s, 1, 11, 0, d.longitude);
    campo(w, g, xcStr, u"EP10"_s, u"hashTentativaEntrega"_s, 28, 28, 1, d.hashTentativaEntrega);
    campo(w, g, xcStr, u"EP11"_s, u"dhHashTentativaEntrega"_s, 25, 25, 0, comFuso(d.dhHashTentativaEntrega, d.UF));
    gerarEntregas(w, g, d);
}

// The detail group of the type inside detEvento; nothing for the types without one.
void gerarDetalhe(TEventoCTe &w, TDAZuXmlNode *det, const TInfEvento &inf)
{
    // Pairs an event type with the name of its detail group and with the identifier that alerts
    // about its description carry.
    struct Grupo {
        TpcnTpEvento tipo;
        const char16_t *nome;
        const char16_t *idDescricao;
    };
    static constexpr Grupo kGrupos[] = {
        {teCCe, u"evCCeCTe", u"HP19"},
        {teCancelamento, u"evCancCTe", u"EP02"},
        {teEPEC, u"evEPECCTe", u"EP02"},
        {teMultiModal, u"evRegMultimodal", u"HP19"},
        {teGTV, u"evGTV", u"EP02"},
        {teComprEntrega, u"evCECTe", u"EP02"},
        {teCancComprEntrega, u"evCancCECTe", u"IP02"},
        {teInsucessoEntregaCTe, u"evIECTe", u"EP02"},
        {teCancInsucessoEntregaCTe, u"evCancIECTe", u"IP02"},
        {tePrestDesacordo, u"evPrestDesacordo", u"EP02"},
        {teCancPrestDesacordo, u"evCancPrestDesacordo", u"EP02"},
    };
    const Grupo *achado = nullptr;
    for (const Grupo &g : kGrupos) {
        if (g.tipo == inf.tpEvento)
            achado = &g;
    }
    // A type outside the table leaves detEvento with its version attribute and no content, and no
    // alert is raised here.
    if (!achado)
        return;
    const TDetEvento &d = inf.detEvento;
    TDAZuXmlNode *g = grupo(w, det, QString::fromUtf16(achado->nome));
    // The description opens the group for all types of the table, which is why it is written
    // before the switch. Its text comes from kDescricoes, so a type missing there would give an
    // empty one.
    campo(w, g, xcStr, QString::fromUtf16(achado->idDescricao), u"descEvento"_s, 4, 60, 1, inf.DescEvento());
    // The cases must match kGrupos: a type added to the table without a case here would be written
    // with its description and nothing else.
    switch (inf.tpEvento) {
    case teCCe:
        gerarCCe(w, g, d);
        break;
    case teCancelamento:
        campo(w, g, xcStr, u"EP03"_s, u"nProt"_s, 15, 15, 1, d.nProt);
        campo(w, g, xcStr, u"EP04"_s, u"xJust"_s, 15, 255, 1, d.xJust);
        break;
    case teEPEC:
        gerarEPEC(w, g, d);
        break;
    case teMultiModal:
        campo(w, g, xcStr, u"EP03"_s, u"xRegistro"_s, 15, 1000, 1, d.xRegistro);
        campo(w, g, xcStr, u"EP04"_s, u"nDoc"_s, 1, 43, 0, d.nDoc);
        break;
    case tePrestDesacordo:
        campo(w, g, xcStr, u"EP03"_s, u"indDesacordoOper"_s, 1, 1, 1, u"1"_s);
        campo(w, g, xcStr, u"EP04"_s, u"xObs"_s, 15, 255, 1, d.xOBS);
        break;
    case teCancPrestDesacordo:
        // This event has no protocol field of its own in the model: nProt carries the protocol of
        // the event being cancelled.
        campo(w, g, xcStr, u"EP03"_s, u"nProtEvPrestDes"_s, 1, 15, 1, d.nProt);
        break;
    case teGTV:
        gerarGTV(w, g, d);
        break;
    case teComprEntrega:
        gerarComprovante(w, g, d);
        break;
    case teCancComprEntrega:
        // Two protocols are needed, nProt and nProtCE, and both have to be filled by the caller.
        // The cancelled failed delivery below works the same way with nProtIE.
        campo(w, g, xcStr, u"IP03"_s, u"nProt"_s, 15, 15, 1, d.nProt);
        campo(w, g, xcStr, u"IP04"_s, u"nProtCE"_s, 15, 15, 1, d.nProtCE);
        break;
    case teInsucessoEntregaCTe:
        gerarInsucesso(w, g, d);
        break;
    case teCancInsucessoEntregaCTe:
        campo(w, g, xcStr, u"IP03"_s, u"nProt"_s, 15, 15, 1, d.nProt);
        campo(w, g, xcStr, u"IP04"_s, u"nProtIE"_s, 15, 15, 1, d.nProtIE);
        break;
    default:
        break;
    }
}

// Besides writing the group it stores the Id it builds in inf, which is why inf is not const. The
// name of the event's e-mail attachment is taken from that stored Id afterwards.
void gerarInfEvento(TEventoCTe &w, TDAZuXmlNode *raiz, TInfEvento &inf)
{
    // Layout 4.00 gives the sequence three digits in the Id; the earlier layouts two (their schemas
    // take an Id of 54 characters, as the events stored from them carry).
    const int digitosSequencia = w.VersaoDF == ve400 ? 3 : 2;
    // "ID", six digits of type, 44 of key and the sequence. Sequence 1 ends the Id in "001" under
    // layout 4.00, 55 characters in all, and in "01" under the earlier ones, 54 in all.
    inf.Id = u"ID"_s + inf.TipoEvento() + ChaveAcessoSemFormatacao(inf.chCTe)
             + IntToStrZero(inf.nSeqEvento, digitosSequencia);
    // 2+6+44 = 52 is the part with a fixed width. A key with a missing digit makes the Id shorter
    // than that plus the sequence and raises the alert.
    if (inf.Id.size() < 52 + digitosSequencia)
        w.AddAlerta(u"HP07"_s, u"ID"_s, {}, u"ID de Evento inválido"_s);
    TDAZuXmlNode *no = grupo(w, raiz, u"infEvento"_s);
    SetAtributo(no, u"Id"_s, inf.Id);
    // Taken through the method and not from the stored value, because an authority that was not
    // set is worked out from the key. The same number then chooses the time zone.
    const int cOrgao = inf.cOrgao();
    campo(w, no, xcInt, u"HP08"_s, u"cOrgao"_s, 1, 2, 1, cOrgao);
    campo(w, no, xcStr, u"HP09"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteToStr(inf.tpAmb), u"Identificação do Ambiente"_s);
    // The author may differ from the stored CNPJ: documentoAutor fills an empty one from the key
    // and shortens a padded CPF. The event's own field is not changed.
    AdicionarFilho(no, w.AddCampoCNPJCPF(u"HP10"_s, u"HP11"_s, documentoAutor(inf)));
    campo(w, no, xcStr, u"HP12"_s, u"chCTe"_s, 44, 44, 1, inf.chCTe, u"Chave do DFe"_s);
    // The field itself gets nothing but a length of 44 to go by, so the validity of the key is
    // tested apart. Both alerts can appear for one key.
    if (!ChaveAcessoValidaNFe(inf.chCTe))
        w.AddAlerta(u"HP12"_s, u"chCTe"_s, u"Chave do DFe"_s, u"Chave de CT-e inválida"_s);
    // The national authorities (90, 91) answer in Brasília's time.
    const QString UF = CodigoUFToUF(cOrgao == 90 || cOrgao == 91 ? 53 : cOrgao);
    campo(w, no, xcStr, u"HP13"_s, u"dhEvento"_s, 1, 50, 1, comFuso(inf.dhEvento, UF));
    campo(w, no, xcInt, u"HP14"_s, u"tpEvento"_s, 6, 6, 1, inf.TipoEvento());
    campo(w, no, xcInt, u"HP15"_s, u"nSeqEvento"_s, 1, 2, 1, inf.nSeqEvento);
    TDAZuXmlNode *det = grupo(w, no, u"detEvento"_s);
    SetAtributo(det, u"versaoEvento"_s, w.Versao);
    gerarDetalhe(w, det, inf);
}

} // namespace

// Built on the first call and shared from then on, so the reference stays valid for the life of
// the program.
const QString &TDetEvento::CondicaoUsoCCe()
{
    static const QString texto =
        u"A Carta de Correcao e disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89: Fica permitida a utilizacao "
        u"de carta de correcao, para regularizacao de erro ocorrido na emissao de documentos fiscais relativos a "
        u"prestacao de servico de transporte, desde que o erro nao esteja relacionado com: I - as variaveis que "
        u"determinam o valor do imposto tais como: base de calculo, aliquota, diferenca de preco, quantidade, valor "
        u"da prestacao;II - a correcao de dados cadastrais que implique mudanca do emitente, tomador, remetente ou "
        u"do destinatario;III - a data de emissao ou de saida."_s;
    return texto;
}

// An authority set by the caller wins, such as 91 for a national one. Zero means not set and gives
// the state code of the key, 35 for a key that starts with 35.
int TInfEvento::cOrgao() const
{
    return m_cOrgao != 0 ? m_cOrgao : CodigoUFDaChave(chCTe);
}

// Text for the XML. It is empty, not an error, for a type without a description, unlike
// DescricaoTipoEvento, which returns a readable "Não Definido".
QString TInfEvento::DescEvento() const
{
    const DescricaoEvento *d = descricao(tpEvento);
    return d && d->descEvento ? QString::fromUtf16(d->descEvento) : QString();
}

QString TInfEvento::TipoEvento() const
{
    return TpEventoToStr(tpEvento);
}

QString TInfEvento::DescricaoTipoEvento(TpcnTpEvento tipo)
{
    const DescricaoEvento *d = descricao(tipo);
    if (!d || !d->descEvento)
        return u"Não Definido"_s;
    // The printed title falls back to the XML text: teEPEC has no title of its own and prints
    // "EPEC", while teCCe prints its accented title.
    return QString::fromUtf16(d->impressa ? d->impressa : d->descEvento);
}

TEventoCTe::TEventoCTe() = default;
TEventoCTe::~TEventoCTe() = default;

std::unique_ptr<TDAZuXmlWriterOptions> TEventoCTe::CriarOpcoes()
{
    return std::make_unique<TDAZuXmlWriterOptions>();
}

// Batch 12 with teCCe gives "12-cce.xml"; for teEPEC the name is the key of the first event
// followed by "-ped-epec.xml". The type is the argument, not the one stored in the event.
QString TEventoCTe::ObterNomeArquivo(TpcnTpEvento tipo) const
{
    const DescricaoEvento *d = descricao(tipo);
    // Covers an unknown type as well as a row without a file name. It has to come before the
    // suffix is used, which is null in such rows.
    if (!d || d->base == BaseNome::Nenhuma)
        throw EventoException(u"Obter nome do arquivo de Evento não Implementado!"_s);
    if (d->base == BaseNome::Lote)
        return QString::number(idLote) + QString::fromUtf16(d->sufixo);
    // The key names a file: only the characters a key holds, so that no text can choose the folder.
    const QString chave = Evento.Count() > 0 ? CaracteresDaChave(Evento[0].InfEvento.chCTe) : QString();
    // With no event loaded the key is empty and the name is the suffix alone.
    return chave + QString::fromUtf16(d->sufixo);
}

// Builds the message from scratch and returns true when no alert was raised. XmlEnvio is filled in
// either case, so a filled text does not mean that the event was accepted.
bool TEventoCTe::GerarXml()
{
    bool ok = false;
    // Must come before the groups are written: the width of the sequence in the Id and the layout
    // of the EPEC group depend on VersaoDF.
    VersaoDF = StrToVersaoCTe(ok, Versao);
    // The object is reused between events. Alerts left from the last one would make this one fail,
    // and the old tree and text must not mix with the new.
    ListaDeAlertas.clear();
    Document.Clear();
    XmlEnvio.clear();

    TDAZuXmlNode *raiz = CriarElemento(u"eventoCTe"_s, kNamespaceCTe);
    SetAtributo(raiz, u"versao"_s, Versao);
    Document.SetRoot(raiz);
    // The message holds the first event of the list; later ones are not written, in line with the
    // limit of one in EnviarEvento. An empty list gives the root element alone.
    if (Evento.Count() > 0) {
        TInfEventoCollectionItem &item = Evento[0];
        gerarInfEvento(*this, raiz, item.InfEvento);
        // The signature becomes a sibling of infEvento, after it. It is written when its URI is
        // set, and an unsigned event gets no empty group.
        if (!item.signature.URI.isEmpty())
            AdicionarFilho(raiz, GerarSignature(item.signature));
    }
    XmlEnvio = QString::fromUtf8(Document.Xml());
    // Removes the line breaks of the whole text, inside values too, so the message is a single
    // line.
    XmlEnvio.remove(u'\r');
    XmlEnvio.remove(u'\n');
    // An event with alerts is refused here, so that it is never signed nor sent.
    return ListaDeAlertas.isEmpty();
}

} // namespace cte
