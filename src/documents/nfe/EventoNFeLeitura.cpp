// Filling an event batch from ini text and from event files.
#include "documents/nfe/EventoNFe.h"

#include "documents/model/EventosNFe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/Leitor.h"
#include "documents/nfe/RetEventoNFe.h"
#include "platform/base/Format.h"
#include "platform/base/IniFile.h"
#include "platform/fiscalutil/Documento.h"

#include <QFileInfo>

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace docfiscal;

namespace {

// The text is ini text when it has a line break or a section; otherwise it names a file.
base::IniFile carregarIni(const QString &AIniString)
{
    // The trimmed copy only serves to tell the cases apart; ini text is parsed from the original
    // string.
    const QString texto = AIniString.trimmed();
    if (texto.contains(u'\n') || texto.contains(u'\r') || (texto.startsWith(u'[') && texto.contains(u']')))
        return base::IniFile::fromText(AIniString);
    // Reached only by a single line without a section. An "=" there means a stray key such as
    // "chNFe=...", so it is reported as bad ini text rather than as a file that was not found. A
    // path containing "=" is refused too.
    if (texto.isEmpty() || texto.contains(u'='))
        throw base::Error(u"String INI informada não é válida."_s);
    if (!QFileInfo(texto).isFile())
        throw base::Error(u"Arquivo: %1 não encontrado."_s.arg(texto));
    return base::IniFile(texto);
}

// The date-time as the programs write it ("dd/mm/yyyy hh:nn:ss"; the ISO form too); "0", an empty
// or an unreadable text gives no date.
QDateTime dataHora(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == u"0")
        return {};
    // The first format that fits the whole text wins. "01/02/2024 10:30" fails the first for lack
    // of seconds and matches the second, as 1 February; "1/2/2024 9:05:00" needs the fourth. A
    // text with only a date gives midnight.
    for (const QString &formato : {u"dd/MM/yyyy HH:mm:ss"_s, u"dd/MM/yyyy HH:mm"_s, u"dd/MM/yyyy"_s,
                                   u"d/M/yyyy H:mm:ss"_s, u"yyyy-MM-ddTHH:mm:ss"_s, u"yyyy-MM-dd"_s}) {
        const QDateTime d = QDateTime::fromString(t, formato);
        if (d.isValid())
            return d;
    }
    return {};
}

// Typed access to the ini text plus the filling of one event. Every typed reader goes through
// texto, so defaults work alike. For each event lerComuns has to run before lerDetalhe, which
// branches on the tpEvento set there.
class LeitorIni {
public:
    explicit LeitorIni(const base::IniFile &ini) : m_ini(ini) {}

    QString texto(const QString &secao, const QString &chave, const QString &padrao = {}) const
    {
        return m_ini.readString(secao, chave, padrao);
    }
    int inteiro(const QString &secao, const QString &chave, int padrao) const
    {
        // The default serves for a missing key and also for a value that is not an integer.
        return base::strToIntDef(texto(secao, chave), padrao);
    }
    Currency valor(const QString &secao, const QString &chave) const
    {
        return base::strToCurrDef(texto(secao, chave), Currency());
    }
    double real(const QString &secao, const QString &chave) const
    {
        return base::strToFloatDef(texto(secao, chave), 0);
    }
    QDateTime data(const QString &secao, const QString &chave) const { return dataHora(texto(secao, chave)); }

    void lerComuns(const QString &s, TInfEvento &e, bool CCe) const;
    void lerEPEC(const QString &s, TDetEvento &d) const;
    void lerDetalhe(const QString &s, TInfEvento &e, int numeroEvento) const;

private:
    void lerAtores(TDetEvento &d) const;
    void lerItens(TDetEvento &d, int numeroEvento) const;
    void lerPagamentos(TDetEvento &d) const;
    void lerItensDe(TDetEvento &d, const QString &prefixo) const;

    // Held by reference, not copied: the IniFile must outlive the reader, as in LerFromIni, where
    // it is declared first.
    const base::IniFile &m_ini;
};

void LeitorIni::lerComuns(const QString &s, TInfEvento &e, bool CCe) const
{
    bool ok = false;
    e.chNFe = texto(s, u"chNFe"_s);
    e.SetcOrgao(inteiro(s, u"cOrgao"_s, 0));
    e.CNPJ = texto(s, u"CNPJ"_s);
    e.dhEvento = data(s, u"dhEvento"_s);
    // With CCe set the kind is fixed and the tpEvento key is not even read, so a correction-letter
    // text may leave it out.
    e.tpEvento = CCe ? teCCe : StrToTpEvento(ok, texto(s, u"tpEvento"_s));
    e.nSeqEvento = inteiro(s, u"nSeqEvento"_s, 1);
    e.versaoEvento = texto(s, u"versaoEvento"_s, u"1.00"_s);
    // Depends on the tpEvento assigned just above, so it cannot move up. The two kinds of failed
    // delivery default cOrgaoAutor to 92, all others to 0.
    const bool insucesso = e.tpEvento == teInsucessoEntregaNFe || e.tpEvento == teCancInsucessoEntregaNFe;
    e.detEvento.cOrgaoAutor = inteiro(s, u"cOrgaoAutor"_s, insucesso ? 92 : 0);
    e.detEvento.verAplic = texto(s, u"verAplic"_s, u"1.0"_s);
}

void LeitorIni::lerEPEC(const QString &s, TDetEvento &d) const
{
    bool ok = false;
    d.tpAutor = StrToTipoAutor(ok, texto(s, u"tpAutor"_s, u"1"_s));
    d.dhEmi = data(s, u"dhEmi"_s);
    d.tpNF = StrToTipoNFe(ok, texto(s, u"tpNF"_s, u"1"_s));
    d.IE = texto(s, u"IE"_s);
    // The recipient sits in the single section DEST, not in the event's own, so all EPEC events of
    // one text get the same recipient.
    d.dest.UF = texto(u"DEST"_s, u"DestUF"_s);
    d.dest.CNPJCPF = texto(u"DEST"_s, u"DestCNPJCPF"_s);
    d.dest.IE = texto(u"DEST"_s, u"DestIE"_s);
    d.vNF = valor(s, u"vNF"_s);
    d.vICMS = valor(s, u"vICMS"_s);
    d.vST = valor(s, u"vST"_s);
}

void LeitorIni::lerDetalhe(const QString &s, TInfEvento &e, int numeroEvento) const
{
    bool ok = false;
    TDetEvento &d = e.detEvento;
    // EPEC leaves early: none of the keys read below, such as nProt or xJust, is looked up for it.
    if (e.tpEvento == teEPECNFe) {
        lerEPEC(s, d);
        return;
    }
    // Read for every remaining kind, whether it uses them or not; a missing key just gives an
    // empty text. That is why the cases below read only what is particular to them, and why a
    // cancellation finds nProt and xJust already filled.
    d.xCorrecao = texto(s, u"xCorrecao"_s);
    d.SetxCondUso(texto(s, u"xCondUso"_s));
    d.nProt = texto(s, u"nProt"_s);
    d.xJust = texto(s, u"xJust"_s);
    d.chNFeRef = texto(s, u"chNFeRef"_s);
    d.nProtEvento = texto(s, u"nProtEvento"_s);
    switch (e.tpEvento) {
    case teComprEntregaNFe:
        d.tpAutor = StrToTipoAutor(ok, texto(s, u"tpAutor"_s, u"1"_s));
        d.dhEntrega = data(s, u"dhEntrega"_s);
        d.nDoc = texto(s, u"nDoc"_s);
        d.xNome = texto(s, u"xNome"_s);
        d.latGPS = real(s, u"latGPS"_s);
        d.longGPS = real(s, u"longGPS"_s);
        d.hashComprovante = texto(s, u"hashComprovante"_s);
        d.dhHashComprovante = data(s, u"dhHashComprovante"_s);
        break;
    case teCancComprEntregaNFe: d.tpAutor = StrToTipoAutor(ok, texto(s, u"tpAutor"_s, u"1"_s)); break;
    case teAtorInteressadoNFe:
        d.tpAutor = StrToTipoAutor(ok, texto(s, u"tpAutor"_s, u"1"_s));
        d.tpAutorizacao = StrToTpAutorizacao(ok, texto(s, u"tpAutorizacao"_s));
        lerAtores(d);
        break;
    case teInsucessoEntregaNFe:
        d.dhTentativaEntrega = data(s, u"dhTentativaEntrega"_s);
        d.nTentativa = inteiro(s, u"nTentativa"_s, 1);
        d.tpMotivo = StrToTpMotivo(ok, texto(s, u"tpMotivo"_s, u"1"_s));
        d.xJustMotivo = texto(s, u"xJustMotivo"_s);
        d.latGPS = real(s, u"latGPS"_s);
        d.longGPS = real(s, u"longGPS"_s);
        d.hashTentativaEntrega = texto(s, u"hashTentativaEntrega"_s);
        d.dhHashTentativaEntrega = data(s, u"dhHashTentativaEntrega"_s);
        // Needed by the writer, which takes the UTC offset of this event's date-times from these
        // state letters.
        d.UF = texto(s, u"UF"_s);
        break;
    case tePedProrrog1:
    case tePedProrrog2: lerItens(d, numeroEvento); break;
    case teCanPedProrrog1:
    case teCanPedProrrog2: d.idPedidoCancelado = texto(s, u"idPedidoCancelado"_s); break;
    case teConcFinanceira: lerPagamentos(d); break;
    default: break;
    }
}

void LeitorIni::lerAtores(TDetEvento &d) const
{
    for (int n = 1; n <= 99; ++n) {
        // The sections are autXML01 to autXML99, with no event number in the name, so every actor
        // event of one text reads the same list. A missing section yields "FIM" and ends it.
        const QString lido = texto(u"autXML"_s + IntToStrZero(n, 2), u"CNPJCPF"_s, u"FIM"_s);
        const QString numero = fiscalutil::documentoSemPontuacao(lido);
        // "FIM" has to be compared as read: stripping punctuation keeps letters, as an
        // alphanumeric CNPJ needs, so the marker would otherwise pass for a document.
        if (lido.compare(u"FIM"_s, Qt::CaseInsensitive) == 0 || numero.isEmpty())
            break;
        d.autXML.New()->CNPJCPF = numero;
    }
}

void LeitorIni::lerItensDe(TDetEvento &d, const QString &prefixo) const
{
    for (int n = 1; n <= 999; ++n) {
        const QString s = prefixo + IntToStrZero(n, 3);
        const QString qtde = texto(s, u"qtdeItem"_s, u"FIM"_s);
        // Ends at the first section whose quantity has no digit, which covers a missing one, since
        // "FIM" has none. A quantity of "0" still makes an item, and a gap at 003 hides 004 and
        // beyond.
        if (SomenteNumeros(qtde).isEmpty())
            break;
        TitemPedidoCollectionItem *item = d.itemPedido.New();
        item->qtdeItem = base::strToCurrDef(qtde, Currency());
        item->numItem = inteiro(s, u"numItem"_s, 0);
    }
}

// Each prorrogation event reads its own items ("itemPedido" + event number + item number, both
// in three digits). A text without them keeps the older shared list ("itemPedido" + item
// number), which suits a text of one prorrogation event.
void LeitorIni::lerItens(TDetEvento &d, int numeroEvento) const
{
    // For the second event this gives "itemPedido002", and its first item is looked for in
    // "itemPedido002001". That first item alone decides between the two lists, so an event's own
    // list has to start at 001.
    const QString proprio = u"itemPedido"_s + IntToStrZero(numeroEvento, 3);
    if (m_ini.sectionExists(proprio + u"001"_s))
        lerItensDe(d, proprio);
    else
        lerItensDe(d, u"itemPedido"_s);
}

void LeitorIni::lerPagamentos(TDetEvento &d) const
{
    bool ok = false;
    for (int n = 1; n <= 999; ++n) {
        // Like the actors, payments carry no event number: each conciliation event in the text
        // receives the same detPag001, detPag002 and so on, up to the first one whose vPag has no
        // digit.
        const QString s = u"detPag"_s + IntToStrZero(n, 3);
        const QString vPag = texto(s, u"vPag"_s, u"FIM"_s);
        if (SomenteNumeros(vPag).isEmpty())
            break;
        TdetPagCollectionItem *p = d.detPag.New();
        p->vPag = base::strToCurrDef(vPag, Currency());
        p->indPag = StrToIndicadorPagamento(ok, texto(s, u"indPag"_s));
        p->tPag = StrToFormaPagamento(ok, texto(s, u"tPag"_s, u"01"_s));
        p->xPag = texto(s, u"xPag"_s);
        p->dPag = data(s, u"dPag"_s);
        p->CNPJPag = texto(s, u"CNPJPag"_s);
        p->UFPag = texto(s, u"UFPag"_s);
        p->CNPJIF = texto(s, u"CNPJIF"_s);
        const QString bandeira = texto(s, u"tBand"_s);
        // An empty brand means none and is settled here, without passing the empty text to the
        // converter.
        p->tBand = bandeira.isEmpty() ? bcNenhum : StrToBandeiraCartao(ok, bandeira);
        p->cAut = texto(s, u"cAut"_s);
        p->CNPJReceb = texto(s, u"CNPJReceb"_s);
        p->UFReceb = texto(s, u"UFReceb"_s);
    }
}

// The event the reader found, with the first answer it carries.
void copiarLido(const TRetEventoNFe &leitor, TInfEventoCollectionItem &item)
{
    item.InfEvento = leitor.InfEvento;
    item.InfEvento.SetcOrgao(leitor.InfEvento.cOrgao());
    item.signature.Assign(leitor.signature);
    // Without an answer the item keeps the RetInfEvento it was created with; the event and
    // signature are already copied.
    if (leitor.retEvento.Count() == 0)
        return;
    // Only the first answer is taken; any further ones in the same text are not copied.
    const TRetInfEvento &r = leitor.retEvento[0].RetInfEvento;
    TRetInfEvento &destino = item.RetInfEvento;
    destino.Id = r.Id;
    destino.tpAmb = r.tpAmb;
    destino.verAplic = r.verAplic;
    destino.cOrgao = r.cOrgao;
    destino.cStat = r.cStat;
    destino.xMotivo = r.xMotivo;
    destino.chNFe = r.chNFe;
    destino.tpEvento = r.tpEvento;
    destino.xEvento = r.xEvento;
    destino.nSeqEvento = r.nSeqEvento;
    destino.cOrgaoAutor = r.cOrgaoAutor;
    destino.CNPJDest = r.CNPJDest;
    destino.emailDest = r.emailDest;
    destino.dhRegEvento = r.dhRegEvento;
    destino.nProt = r.nProt;
    destino.XML = r.XML;
}

} // namespace

bool TEventoNFe::LerFromIni(const QString &AIniString, bool CCe)
{
    // Comes before Clear on purpose of order: bad text or a missing file throws here, and the
    // batch already loaded stays intact. Failure shows as that exception, as the method itself
    // returns only true, even when no event is found.
    const base::IniFile ini = carregarIni(AIniString);
    const LeitorIni leitor(ini);
    Evento.Clear();
    // The batch number is looked up in EVENTO, then in CCE, then taken as 0. The second section
    // counts only if the first lacks the key: an unreadable number in EVENTO gives 0.
    idLote = base::strToInt64Def(
        leitor.texto(u"EVENTO"_s, u"idLote"_s, leitor.texto(u"CCE"_s, u"idLote"_s, u"0"_s)), 0);
    for (int n = 1; n <= 999; ++n) {
        const QString secao = u"EVENTO"_s + IntToStrZero(n, 3);
        const QString chave = leitor.texto(secao, u"chNFe"_s, u"FIM"_s);
        // Events must be numbered from EVENTO001 without gaps, as the first section lacking chNFe
        // ends the batch.
        if (chave.isEmpty() || chave.compare(u"FIM"_s, Qt::CaseInsensitive) == 0)
            break;
        TInfEvento &evento = Evento.New()->InfEvento;
        leitor.lerComuns(secao, evento, CCe);
        leitor.lerDetalhe(secao, evento, n);
    }
    return true;
}

bool TEventoNFe::LerXML(const QString &CaminhoArquivo)
{
    TLeitor arquivo;
    arquivo.CarregarArquivo(CaminhoArquivo);
    // Adds to the batch, as LerXMLFromString does; unlike LerFromIni, nothing is cleared first, so
    // several files can be gathered by repeated calls.
    return LerXMLFromString(arquivo.Arquivo);
}

bool TEventoNFe::LerXMLFromString(const QString &AXML)
{
    TRetEventoNFe leitor;
    leitor.XmlRetorno = AXML;
    // A text that cannot be read adds nothing: an empty event would be written and sent with
    // the rest of the batch.
    if (!leitor.LerXml())
        return false;
    // Created only once the text has been read, so a failed read leaves the count of events
    // unchanged.
    TInfEventoCollectionItem *item = Evento.New();
    item->XML = AXML;
    copiarLido(leitor, *item);
    return true;
}

} // namespace nfe
