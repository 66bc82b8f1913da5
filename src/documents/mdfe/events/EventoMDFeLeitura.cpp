// Filling an MDF-e event request from event files and from ini text.
#include "documents/mdfe/events/EventoMDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/Leitor.h"
#include "documents/mdfe/events/RetEventoMDFe.h"
#include "documents/model/SecaoIni.h"

using namespace dfe;
using docfiscal::SecaoIni;
using docfiscal::SecaoNumerada;

namespace mdfe {

using namespace Qt::StringLiterals;

// Fills the Evento list from two kinds of source. Event XML goes from the file's text through a
// temporary TRetEventoMDFe, whose event, signature and first answer are copied into one new item,
// appended after those already there. Ini text instead replaces the list: its events are counted
// first, refused or accepted as a whole, and then read one by one by the helpers in between. Ini
// lists carry no length, so numbered sections are read from 1 upward until one lacks its key.
bool TEventoMDFe::LerXML(const QString &CaminhoArquivo)
{
    TLeitor arquivo;
    arquivo.CarregarArquivo(CaminhoArquivo);
    return LerXMLFromString(arquivo.Arquivo);
}

// Parsing happens in a local reader, so a failed read leaves this object untouched. A successful
// one appends a single item, whatever earlier calls put in the list.
bool TEventoMDFe::LerXMLFromString(const QString &AXML)
{
    TRetEventoMDFe leitor;
    leitor.XmlRetorno = AXML;
    // A text that cannot be read adds nothing: an empty event would be written and sent.
    if (!leitor.LerXml())
        return false;

    TInfEventoCollectionItem &item = *Evento.New();
    item.XML = AXML;
    // The reader's event is a fresh one, so the whole of it is what was read.
    item.InfEvento = leitor.InfEvento;
    item.signature.Assign(leitor.signature);
    // An answer may carry several results but an item has room for one, so the first is kept. A
    // bare request has none and leaves RetInfEvento at its defaults.
    if (leitor.retEvento.Count() > 0)
        item.RetInfEvento = leitor.retEvento[0].RetInfEvento;

    // The Id stays as read, so that the signature over it still holds; one that the writer would
    // not give these fields is reported.
    const TInfEvento &inf = item.InfEvento;
    // An answer read on its own brings no request; its Id is then empty and there is nothing to
    // compare.
    if (!inf.Id.isEmpty() && inf.Id != IdEventoMDFe(inf))
        AddAlerta(u"EP04"_s, u"ID"_s, {},
                  u"ID de Evento inválido: %1 não corresponde ao tipo, à chave e à sequência do evento (%2)"_s.arg(
                      inf.Id, IdEventoMDFe(inf)));
    return true;
}

namespace {

// An absent key, a blank value and "0" all mean no date and give an invalid QDateTime. Other text
// must parse, or the error names the section and the key so that the user can find the line.
QDateTime dataHoraIni(const SecaoIni &s, const QString &chave, const QString &padrao = {})
{
    const QString texto = s.texto(chave, padrao).trimmed();
    if (texto.isEmpty() || texto == u"0")
        return {};
    const std::optional<QDateTime> d = docfiscal::DataHoraIni(texto);
    if (!d)
        throw base::Error(u"\"%1\" não é uma data válida (seção %2, chave %3)."_s.arg(texto, s.nome(), chave));
    return *d;
}

void lerEvento(const SecaoIni &s, TInfEvento &e)
{
    bool ok = false;
    e.SetcOrgao(s.inteiro(u"cOrgao"_s, 0));
    e.CNPJCPF = s.texto(u"CNPJCPF"_s);
    e.dhEvento = dataHoraIni(s, u"dhEvento"_s);
    e.tpEvento = StrToTpEventoMDFe(ok, s.texto(u"tpEvento"_s));
    // An event without a sequence number counts as the first of its type.
    e.nSeqEvento = s.inteiro(u"nSeqEvento"_s, 1);
    TDetEvento &d = e.detEvento;
    d.xJust = s.texto(u"xJust"_s);
    d.nProt = s.texto(u"nProt"_s);
    // A missing dtEnc becomes a null QDate, because the date of an invalid QDateTime is null.
    d.dtEnc = dataHoraIni(s, u"dtEnc"_s).date();
    d.cUF = s.inteiro(u"cUF"_s, 0);
    d.cMun = s.inteiro(u"cMun"_s, 0);
    d.xNome = s.texto(u"xNome"_s);
    d.CPF = s.texto(u"CPF"_s);
    d.indEncPorTerceiro = s.codigo(StrToIndicador, u"indEncPorTerceiro"_s, u"0"_s);
    d.cMunCarrega = s.inteiro(u"cMunCarrega"_s, 0);
    d.xMunCarrega = s.texto(u"xMunCarrega"_s);
}

void lerDocumentos(const base::IniFile &ini, TDetEvento &d)
{
    d.infDoc.Clear();
    // The list ends at the first gap: with infDoc0001, infDoc0002 and infDoc0004 present, the
    // fourth is never reached. These sections are numbered with four digits, unlike the payments.
    for (int n = 1;; ++n) {
        const SecaoIni s(ini, SecaoNumerada(u"infDoc"_s, n, 4));
        // FIM is the default for a missing key, which lets one comparison detect a missing section
        // as well.
        const QString chave = s.texto(u"chNFe"_s, u"FIM"_s);
        if (chave == u"FIM" || chave.isEmpty())
            break;
        TInfDocCollectionItem *doc = d.infDoc.New();
        doc->cMunDescarga = s.inteiro(u"cMunDescarga"_s, 0);
        doc->xMunDescarga = s.texto(u"xMunDescarga"_s);
        doc->chNFe = chave;
    }
}

void lerPagamento(const base::IniFile &ini, int n, const SecaoIni &s, TinfPagCollectionItem &p)
{
    p.xNome = s.texto(u"xNome"_s);
    p.idEstrangeiro = s.texto(u"idEstrangeiro"_s);
    // The foreign id takes precedence: when it is filled, a CNPJCPF in the same section is
    // ignored.
    if (p.idEstrangeiro.isEmpty())
        p.CNPJCPF = s.texto(u"CNPJCPF"_s);
    p.vContrato = s.moeda(u"vContrato"_s);
    p.indPag = s.codigo(StrToIndPag, u"indPag"_s, u"0"_s);
    p.vAdiant = s.moeda(u"vAdiant"_s);
    p.indAntecipaAdiant = s.codigo(StrToIndicador, u"indAntecipaAdiant"_s, u"0"_s);
    p.tpAntecip = s.codigo(StrToTpAntecip, u"tpAntecip"_s, QString());

    // The payment's number alone, to be put between the prefix and the child's own number:
    // component 2 of payment 1 is read from Comp001002.
    const QString numero = SecaoNumerada(QString(), n);
    for (int c = 1;; ++c) {
        const SecaoIni sc(ini, SecaoNumerada(u"Comp"_s + numero, c));
        if (sc.texto(u"vComp"_s, u"FIM"_s) == u"FIM")
            break;
        TCompCollectionItem *comp = p.Comp.New();
        comp->vComp = sc.moeda(u"vComp"_s);
        comp->tpComp = sc.codigo(StrToComp, u"tpComp"_s, u"01"_s);
        comp->xComp = sc.texto(u"xComp"_s);
    }
    // Instalments are looked for only in a payment by instalments, so indPag must be read before
    // this point.
    if (p.indPag == ipPrazo) {
        for (int i = 1;; ++i) {
            const SecaoIni sp(ini, SecaoNumerada(u"infPrazo"_s + numero, i));
            if (sp.texto(u"vParcela"_s, u"FIM"_s) == u"FIM")
                break;
            TInfPrazoCollectionItem *parcela = p.infPrazo.New();
            parcela->vParcela = sp.moeda(u"vParcela"_s);
            parcela->nParcela = sp.inteiro(u"nParcela"_s, 1);
            parcela->dVenc = dataHoraIni(sp, u"dVenc"_s, u"0"_s).date();
        }
    }
    const SecaoIni sb(ini, SecaoNumerada(u"infBanc"_s, n));
    // One way of paying is taken, in order of preference: PIX, then CNPJIPEF, then bank and
    // agency. Later keys are not read once an earlier one has a value.
    if (sb.existe()) {
        p.infBanc.PIX = sb.texto(u"PIX"_s);
        if (p.infBanc.PIX.isEmpty())
            p.infBanc.CNPJIPEF = sb.texto(u"CNPJIPEF"_s);
        if (p.infBanc.PIX.isEmpty() && p.infBanc.CNPJIPEF.isEmpty()) {
            p.infBanc.codBanco = sb.texto(u"codBanco"_s);
            p.infBanc.codAgencia = sb.texto(u"codAgencia"_s);
        }
    }
}

void lerPagamentos(const base::IniFile &ini, TDetEvento &d)
{
    d.infPag.Clear();
    for (int n = 1;; ++n) {
        const SecaoIni s(ini, SecaoNumerada(u"infPag"_s, n));
        // A payment needs one of its two payee keys, whatever their value.
        if (s.texto(u"CNPJCPF"_s, u"idEstrangeiro"_s, u"FIM"_s) == u"FIM")
            break;
        lerPagamento(ini, n, s, *d.infPag.New());
    }
}

// Gives FIM when section n or its chMDFe is missing, which fimDaLista takes as the end of the
// events.
QString chaveDoEvento(const base::IniFile &ini, int n)
{
    return SecaoIni(ini, SecaoNumerada(u"EVENTO"_s, n)).texto(u"chMDFe"_s, u"FIM"_s);
}

bool fimDaLista(const QString &chave)
{
    return chave == u"FIM" || chave.isEmpty();
}

} // namespace

bool TEventoMDFe::LerFromIni(const QString &AIniString)
{
    // Opening and checking come before Evento is cleared, so a text refused by either leaves the
    // current events in place.
    const base::IniFile ini = docfiscal::AbrirIni(AIniString, true);

    // Documents, trips and payments name no event: with two events or more nobody can tell whose
    // they are, and giving them to every event would send them twice.
    int eventos = 0;
    // Probes EVENTO001, EVENTO002 and so on. The final value is the last valid number, and the
    // reading loop below relies on it instead of testing for the end again.
    while (!fimDaLista(chaveDoEvento(ini, eventos + 1)))
        ++eventos;
    const bool comGrupos = ini.sectionExists(SecaoNumerada(u"infDoc"_s, 1, 4)) || ini.sectionExists(u"infViagens"_s) ||
                           ini.sectionExists(u"infPag001"_s);
    if (eventos > 1 && comGrupos)
        throw EventoException(
            u"O texto INI traz %1 eventos e seções de documentos, viagens ou pagamentos, que não dizem a qual "
            u"evento pertencem: informe um evento por texto."_s.arg(eventos));

    Evento.Clear();
    // The batch number sits in the section EVENTO without a number, apart from the events
    // themselves.
    idLote = SecaoIni(ini, u"EVENTO"_s).inteiro(u"idLote"_s, 0);
    for (int n = 1; n <= eventos; ++n) {
        const SecaoIni s(ini, SecaoNumerada(u"EVENTO"_s, n));
        TInfEvento &e = Evento.New()->InfEvento;
        e.chMDFe = s.texto(u"chMDFe"_s);
        lerEvento(s, e);
        // The shared sections can be read inside the loop because the check above lets them
        // through only when there is at most one event.
        lerDocumentos(ini, e.detEvento);
        const SecaoIni viagens(ini, u"infViagens"_s);
        if (viagens.existe()) {
            e.detEvento.infViagens.qtdViagens = viagens.inteiro(u"qtdViagens"_s, 0);
            e.detEvento.infViagens.nroViagem = viagens.inteiro(u"nroViagem"_s, 0);
        }
        if (ini.sectionExists(u"infPag001"_s))
            lerPagamentos(ini, e.detEvento);
    }
    // A text without events is no error: the list is just left empty.
    return true;
}

} // namespace mdfe
