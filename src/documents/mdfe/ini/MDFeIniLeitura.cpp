// Reading the MDF-e ini text into a manifest's model, leniently: absent keys take the format's
// defaults, unreadable numbers and codes fall back, and only the loading of the text, an unreadable
// date and a list longer than its numbering stop it. A list is read from position 1 upwards until
// its end key is absent (or holds "FIM"); the text goes into a copy of the model, handed over
// only once the whole of it was read.
#include "documents/mdfe/ini/MDFeIni.h"

#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/mdfe/ini/MDFeIniSecoes.h"
#include "documents/mdfe/xml/MDFeW.h"
#include "documents/model/SecaoIni.h"
#include "platform/base/Error.h"

#include <stdexcept>

using namespace dfe;
using namespace docfiscal;

namespace mdfe {

using namespace Qt::StringLiterals;
using namespace mdfe::ini;

namespace {

// Doubles as the fallback handed to textoBruto for an end key, so an absent key and a written
// marker both come out as this text and one comparison covers them.
const QString kFim = u"FIM"_s;

// The end key of a list's item, as the text holds it: absent (read as the marker) or the marker
// itself ends the list; for the lists that say so an empty value ends it too. The export writes a
// value that is the marker's text escaped, which does not end its list.
bool temItem(const QString &valor, bool vazioTermina = false)
{
    // With vazioTermina false an empty value still counts as an item: "placa=" keeps the trailer
    // list going, whereas "xMunCarrega=" ends the loading towns, whose list passes true.
    return valor != kFim && !(vazioTermina && valor.isEmpty());
}

// One pass over one text. The object holds references to the ini, the target model and the
// options, so all three must outlive it; lerMDFeIni uses it as a temporary within a single
// statement. Each step opens the sections it needs by name, and most scalar groups have a key or
// section that must be there before their fields are touched.
class LeitorMDFeIni {
public:
    LeitorMDFeIni(const base::IniFile &ini, TMDFe &mdfe, const TLeituraMDFeIni &leitura)
        : m_ini(ini), m(mdfe), m_leitura(leitura)
    {
    }

    // Fills the model group by group. No step reads a value that another step stored in the model:
    // lerEmit, which needs "ide" for the state code, opens that section again itself. A throw in
    // any step leaves the remaining ones undone, which is harmless to the caller because the
    // target is a copy.
    void ler()
    {
        lerIde();
        lerEmit();
        lerRodo();
        lerAereo();
        lerAquav();
        lerFerrov();
        lerDocumentos();
        lerSeg();
        lerProdPred();
        lerTot();
        lerFechamento();
        lerProcMDFe();
    }

private:
    SecaoIni secao(const QString &nome) const { return SecaoIni(m_ini, nome, true); }
    bool existe(const QString &nome) const { return m_ini.sectionExists(nome); }
    // Goes through the date-and-time reader and drops the time, so a plain date field accepts the
    // same text forms as a timestamp and stops the reading in the same way when it is unreadable.
    static QDate data(const SecaoIni &s, const QString &chave) { return s.dataHora(chave).date(); }

    // The positions 1, 2, ... of a list while `nome(n)`'s section holds an item by `temPosicao`;
    // `ler` reads that section. A position the list's numbering cannot name is refused.
    template <class Nome, class Tem, class Ler>
    void percorrer(const QString &descricao, int largura, Nome &&nome, Tem &&temPosicao, Ler &&ler)
    {
        PercorrerListaIni(m_ini, true, descricao, largura, nome, temPosicao, ler);
    }
    // The common list: its sections are `prefixo` and the positions, its end key `chave`.
    template <class Ler>
    void lista(const QString &prefixo, const QList<int> &posicoes, const QString &chave, Ler &&ler,
               bool vazioTermina = false, int largura = kLargura)
    {
        percorrer(
            prefixo, largura, [&](int n) { return nomeItem(prefixo, posicoes, n, largura); },
            [&](const SecaoIni &s, int) { return temItem(s.textoBruto(chave, kFim), vazioTermina); }, ler);
    }
    // Builds a section name from the outside in. For prefix "infNFe", posicoes {2} and n = 3 the
    // result is "infNFe002003". largura applies to the last number alone; the enclosing positions
    // keep the default width, so a list with narrower numbering must not expect its parents to be
    // narrowed too.
    static QString nomeItem(const QString &prefixo, const QList<int> &posicoes, int n, int largura = kLargura)
    {
        QString nome = prefixo;
        for (const int p : posicoes)
            nome = SecaoNumerada(nome, p);
        return SecaoNumerada(nome, n, largura);
    }

    void lerIde();
    void lerEmit();
    void lerRodo();
    void lerInfANTT();
    void lerInfPag(const SecaoIni &s, int p, TinfPagCollectionItem &pag);
    void lerProp(const SecaoIni &s, Tprop &prop, const QString &padraoIE);
    void lerVeiculos();
    void lerAereo();
    void lerAquav();
    void lerFerrov();
    void lerDocumentos();
    void lerMunicipio(int i, TinfMunDescargaCollectionItem &mun);
    void lerPeri(const QString &lista, int i, int d, TPeriCTeCollection &peri);
    void lerUnidades(const QString &lista, int i, int d, TinfUnidTranspCTeCollection &unidades);
    void lerSeg();
    void lerProdPred();
    void lerTot();
    void lerFechamento();
    void lerProcMDFe();

    // The three references are not owned. m is the working copy made by lerMDFeIni, not the
    // caller's manifest.
    const base::IniFile &m_ini;
    TMDFe &m;
    const TLeituraMDFeIni &m_leitura;
};

void LeitorMDFeIni::lerIde()
{
    const SecaoIni inf = secao(u"infMDFe"_s);
    // A version in the text wins over the configured one, and the test is on the key's presence,
    // so the configured version is used just when the key is absent.
    m.infMDFe.versao = inf.tem(u"versao"_s) ? inf.real(u"versao"_s) : VersaoMDFeToDbl(m_leitura.VersaoDF);
    const SecaoIni s = secao(u"ide"_s);
    TIde &ide = m.Ide;
    // The last argument of codigo is the default, written as the code would appear in the text and
    // not as an enum value.
    ide.tpEmit = s.codigo(StrToTpEmitenteMDFe, u"tpEmit"_s, u"1"_s);
    ide.modelo = s.texto(u"mod"_s, u"58"_s);
    ide.serie = s.inteiro(u"serie"_s, 1);
    ide.nMDF = s.inteiro(u"nMDF"_s, 0);
    ide.cMDF = s.inteiro(u"cMDF"_s, 0);
    ide.modal = s.codigo(StrToModalMDFe, u"modal"_s, u"1"_s);
    ide.dhEmi = s.dataHora(u"dhEmi"_s);
    // The default emission type comes from the caller's options, turned into text so that it
    // passes through the same parser as a code read from the ini.
    ide.tpEmis = s.codigo(StrToTipoEmissao, u"tpEmis"_s, QString::number(m_leitura.FormaEmissaoCodigo));
    ide.procEmi = s.codigo(StrToProcessoEmissao, u"procEmi"_s, u"0"_s);
    ide.verProc = s.texto(u"verProc"_s, u"DAZuMDFe"_s);
    ide.UFIni = s.texto(u"UFIni"_s);
    ide.UFFim = s.texto(u"UFFim"_s);
    // Absent is "not given": a carrier type the text never named would be sent to the authority.
    ide.tpTransp = s.codigo(StrToTransportadorMDFe, u"tpTransp"_s, u"0"_s);
    // An empty town name ends this list, so a blank CARR001 hides a filled CARR002. The same holds
    // for the PERC states below, keyed on UFPer.
    lista(
        u"CARR"_s, {}, u"xMunCarrega"_s,
        [&](const SecaoIni &c, int) {
            auto *mun = ide.infMunCarrega.New();
            mun->cMunCarrega = c.inteiro(u"cMunCarrega"_s, 0);
            mun->xMunCarrega = c.texto(u"xMunCarrega"_s);
        },
        true);
    lista(
        u"PERC"_s, {}, u"UFPer"_s, [&](const SecaoIni &c, int) { ide.infPercurso.New()->UFPer = c.texto(u"UFPer"_s); },
        true);
    ide.dhIniViagem = s.dataHora(u"dhIniViagem"_s);
    ide.indCanalVerde = s.codigo(StrToIndicador, u"indCanalVerde"_s, u"0"_s);
    ide.indCarregaPosterior = s.codigo(StrToIndicador, u"indCarregaPosterior"_s, u"0"_s);
}

void LeitorMDFeIni::lerEmit()
{
    const SecaoIni s = secao(u"emit"_s);
    Temit &e = m.Emit;
    TenderEmit &end = e.enderEmit;
    // Two keys are given for one field: CNPJCPF, with CNPJ as the alternative spelling, and an
    // empty text when neither is there.
    e.CNPJCPF = s.texto(u"CNPJCPF"_s, u"CNPJ"_s, QString());
    e.IE = s.texto(u"IE"_s);
    e.xNome = s.texto(u"xNome"_s);
    e.xFant = s.texto(u"xFant"_s);
    end.xLgr = s.texto(u"xLgr"_s);
    end.nro = s.texto(u"nro"_s);
    end.xCpl = s.texto(u"xCpl"_s);
    end.xBairro = s.texto(u"xBairro"_s);
    end.cMun = s.inteiro(u"cMun"_s, 0);
    end.xMun = s.texto(u"xMun"_s);
    end.CEP = s.inteiro(u"CEP"_s, 0);
    end.UF = s.texto(u"UF"_s);
    end.fone = s.texto(u"fone"_s);
    end.email = s.texto(u"email"_s);
    // Set here and not in lerIde because its default is derived from the issuer's state, which has
    // just been read. An explicit cUF in "ide" still wins; moving this line above the one that
    // fills end.UF would derive the default from whatever the copy held before.
    m.Ide.cUF = secao(u"ide"_s).inteiro(u"cUF"_s, UFToCodigoUF(end.UF));
}

void LeitorMDFeIni::lerRodo()
{
    // Read outside the agency group's condition, so the port code is stored even when no such
    // group is present.
    m.rodo.codAgPorto = secao(u"Rodo"_s).texto(u"codAgPorto"_s);
    // Any of its groups brings the agency group: the export writes vouchers as "disp" and payments
    // as "infPag" sections, which must come back without an RNTRC, a CIOT or a contractor.
    const bool antt = !secao(u"infANTT"_s).texto(u"RNTRC"_s).isEmpty() || existe(u"infCIOT001"_s) ||
                      existe(u"valePed001"_s) || existe(u"infContratante001"_s) || existe(u"disp001"_s) ||
                      existe(u"infPag001"_s) || !secao(u"valePed"_s).texto(u"categCombVeic"_s).isEmpty();
    if (antt)
        lerInfANTT();
    lerVeiculos();
}

void LeitorMDFeIni::lerInfANTT()
{
    TinfANTT &antt = m.rodo.infANTT;
    antt.RNTRC = secao(u"infANTT"_s).texto(u"RNTRC"_s);
    lista(u"infCIOT"_s, {}, u"CNPJCPF"_s, [&](const SecaoIni &s, int) {
        auto *c = antt.infCIOT.New();
        c->CIOT = s.texto(u"CIOT"_s);
        c->CNPJCPF = s.texto(u"CNPJCPF"_s);
    });
    // The vehicle category sits in the unnumbered "valePed" section, apart from the older numbered
    // ones such as "valePed001" that hold single vouchers. Its default is an empty code, not a
    // valid-looking one.
    antt.valePed.categCombVeic = secao(u"valePed"_s).codigo(StrToCategCombVeic, u"categCombVeic"_s, QString());
    // Each voucher is its "disp" section, or in texts written before the "valePed" one of its position.
    const auto voucher = [&](int n) {
        const QString disp = SecaoNumerada(u"disp"_s, n);
        return existe(disp) ? disp : SecaoNumerada(u"valePed"_s, n);
    };
    percorrer(
        u"disp"_s, kLargura, voucher, [](const SecaoIni &s, int) { return temItem(s.textoBruto(u"CNPJForn"_s, kFim)); },
        [&](const SecaoIni &s, int) {
            auto *d = antt.valePed.disp.New();
            d->CNPJForn = s.texto(u"CNPJForn"_s);
            d->CNPJPg = s.texto(u"CNPJPg"_s);
            d->nCompra = s.texto(u"nCompra"_s);
            d->vValePed = s.moeda(u"vValePed"_s);
            d->tpValePed = s.codigo(StrToTpValePed, u"tpValePed"_s, QString());
        });
    // End test for people who may be foreign. The presence of the CNPJCPF key decides which key is
    // looked at: if it is there, even empty, its value settles the matter; idEstrangeiro is
    // consulted just when CNPJCPF is absent. A section with neither key ends the list. Contractors
    // and payments share this test.
    const auto pessoa = [](const SecaoIni &s, int) {
        return temItem(s.tem(u"CNPJCPF"_s) ? s.textoBruto(u"CNPJCPF"_s, kFim) : s.textoBruto(u"idEstrangeiro"_s, kFim));
    };
    percorrer(
        u"infContratante"_s, kLargura, [](int n) { return SecaoNumerada(u"infContratante"_s, n); }, pessoa,
        [&](const SecaoIni &s, int) {
            auto *c = antt.infContratante.New();
            c->CNPJCPF = s.texto(u"CNPJCPF"_s);
            c->idEstrangeiro = s.texto(u"idEstrangeiro"_s);
            c->xNome = s.texto(u"xNome"_s);
            c->infContrato.NroContrato = s.texto(u"NroContrato"_s);
            c->infContrato.vContratoGlobal = s.moeda(u"vContratoGlobal"_s);
        });
    if (existe(u"infPag001"_s))
        percorrer(
            u"infPag"_s, kLargura, [](int n) { return SecaoNumerada(u"infPag"_s, n); }, pessoa,
            [&](const SecaoIni &s, int p) { lerInfPag(s, p, *antt.infPag.New()); });
}

void LeitorMDFeIni::lerInfPag(const SecaoIni &s, int p, TinfPagCollectionItem &pag)
{
    pag.xNome = s.texto(u"xNome"_s);
    pag.idEstrangeiro = s.texto(u"idEstrangeiro"_s);
    // A foreign identifier takes precedence: when both keys are filled, CNPJCPF is left unread, so
    // the payment carries a single identification.
    if (pag.idEstrangeiro.isEmpty())
        pag.CNPJCPF = s.texto(u"CNPJCPF"_s);
    pag.vContrato = s.moeda(u"vContrato"_s);
    pag.indAltoDesemp = s.codigo(StrToIndAltoDesemp, u"indAltoDesemp"_s, QString());
    pag.indPag = s.codigo(StrToIndPag, u"indPag"_s, u"0"_s);
    pag.vAdiant = s.moeda(u"vAdiant"_s);
    pag.indAntecipaAdiant = s.codigo(StrToIndicador, u"indAntecipaAdiant"_s, u"0"_s);
    pag.tpAntecip = s.codigo(StrToTpAntecip, u"tpAntecip"_s, QString());
    // Components are numbered under their payment: the second component of payment 1 is
    // "Comp001002".
    lista(u"Comp"_s, {p}, u"vComp"_s, [&](const SecaoIni &c, int) {
        auto *comp = pag.Comp.New();
        comp->tpComp = c.codigo(StrToComp, u"tpComp"_s, u"01"_s);
        comp->vComp = c.moeda(u"vComp"_s);
        comp->xComp = c.texto(u"xComp"_s);
    });
    // Must come after indPag is read. Instalment sections in the text are ignored unless the
    // payment is marked as ipPrazo; an absent indPag takes code "0" as its default.
    if (pag.indPag == ipPrazo)
        lista(u"infPrazo"_s, {p}, u"vParcela"_s, [&](const SecaoIni &c, int) {
            auto *prazo = pag.infPrazo.New();
            prazo->nParcela = c.inteiro(u"nParcela"_s, 1);
            prazo->dVenc = data(c, u"dVenc"_s);
            prazo->vParcela = c.moeda(u"vParcela"_s);
        });
    // One bank section per payment, not a list: payment 2 looks at "infBanc002" and nothing
    // further. It stays the last step because its absence returns from the method.
    const SecaoIni banco = secao(SecaoNumerada(u"infBanc"_s, p));
    if (!banco.existe())
        return;
    // One way of paying: the PIX key, else the payment institution, else the bank and agency.
    TinfBanc &b = pag.infBanc;
    b.PIX = banco.texto(u"PIX"_s);
    // The order of the tests fixes the precedence. With PIX and codBanco both filled, just PIX is
    // stored; with CNPJIPEF and codBanco, just CNPJIPEF.
    if (b.PIX.isEmpty())
        b.CNPJIPEF = banco.texto(u"CNPJIPEF"_s);
    if (b.PIX.isEmpty() && b.CNPJIPEF.isEmpty()) {
        b.codBanco = banco.texto(u"codBanco"_s);
        b.codAgencia = banco.texto(u"codAgencia"_s);
    }
}

// Reads the owner out of the vehicle's own section, so s is "veicTracao" or a "reboque" section.
// Without a CNPJCPF nothing is stored, not even the default IE. padraoIE differs by caller: the
// tractor passes "ISENTO", a trailer an empty text.
void LeitorMDFeIni::lerProp(const SecaoIni &s, Tprop &prop, const QString &padraoIE)
{
    if (s.texto(u"CNPJCPF"_s).isEmpty())
        return;
    prop.CNPJCPF = s.texto(u"CNPJCPF"_s);
    prop.RNTRC = s.texto(u"RNTRC"_s);
    prop.xNome = s.texto(u"xNome"_s);
    prop.IE = s.texto(u"IE"_s, padraoIE);
    // The owner's state has its own key because "UF" in the same section is the vehicle's state.
    prop.UF = s.texto(u"UFProp"_s);
    prop.tpProp = s.codigo(StrToTipoProprietario, u"tpProp"_s, u"0"_s);
}

void LeitorMDFeIni::lerVeiculos()
{
    TveicTracao &v = m.rodo.veicTracao;
    const SecaoIni s = secao(u"veicTracao"_s);
    // The plate decides whether the tractor's own fields are read; without it the defaults below,
    // such as tpRod "01", are not stored either.
    if (!s.texto(u"placa"_s).isEmpty()) {
        v.cInt = s.texto(u"cInt"_s);
        v.placa = s.texto(u"placa"_s);
        v.RENAVAM = s.texto(u"RENAVAM"_s);
        v.tara = s.inteiro(u"tara"_s, 0);
        v.capKG = s.inteiro(u"capKG"_s, 0);
        v.capM3 = s.inteiro(u"capM3"_s, 0);
        v.tpRod = s.codigo(StrToTipoRodado, u"tpRod"_s, u"01"_s);
        v.tpCar = s.codigo(StrToTipoCarroceria, u"tpCar"_s, u"00"_s);
        v.UF = s.texto(u"UF"_s);
    }
    // Outside the plate's condition on purpose of the data layout: an owner is recognised by its
    // own CNPJCPF, so it is read even from a section without a plate.
    lerProp(s, v.prop, u"ISENTO"_s);
    lista(u"moto"_s, {}, u"xNome"_s, [&](const SecaoIni &c, int) {
        auto *condutor = v.condutor.New();
        condutor->CPF = c.texto(u"CPF"_s);
        condutor->xNome = c.texto(u"xNome"_s);
    });
    // Each trailer section yields both the vehicle and its owner. The section number uses
    // kLarguraReboque digits instead of the common width; a text numbered with another width would
    // not be found.
    lista(
        u"reboque"_s, {}, u"placa"_s,
        [&](const SecaoIni &r, int) {
            auto *reboque = m.rodo.veicReboque.New();
            reboque->cInt = r.texto(u"cInt"_s);
            reboque->placa = r.texto(u"placa"_s);
            reboque->RENAVAM = r.texto(u"RENAVAM"_s);
            reboque->tara = r.inteiro(u"tara"_s, 0);
            reboque->capKG = r.inteiro(u"capKG"_s, 0);
            reboque->capM3 = r.inteiro(u"capM3"_s, 0);
            reboque->tpCar = r.codigo(StrToTipoCarroceria, u"tpCar"_s, u"00"_s);
            reboque->UF = r.texto(u"UF"_s);
            lerProp(r, reboque->prop, QString());
        },
        false, kLarguraReboque);
    lista(u"lacRodo"_s, {}, u"nLacre"_s,
          [&](const SecaoIni &c, int) { m.rodo.lacRodo.New()->nLacre = c.texto(u"nLacre"_s); });
}

void LeitorMDFeIni::lerAereo()
{
    const SecaoIni s = secao(u"aereo"_s);
    // The nac key stands for the whole group: when it is empty the other keys, dVoo included, are
    // not looked at, so an unreadable flight date does not stop the reading in that case.
    if (s.texto(u"nac"_s).isEmpty())
        return;
    Taereo &a = m.aereo;
    a.nac = s.texto(u"nac"_s);
    a.matr = s.texto(u"matr"_s);
    a.nVoo = s.texto(u"nVoo"_s);
    a.cAerEmb = s.texto(u"cAerEmb"_s);
    a.cAerDes = s.texto(u"cAerDes"_s);
    a.dVoo = data(s, u"dVoo"_s);
}

void LeitorMDFeIni::lerAquav()
{
    const SecaoIni s = secao(u"aquav"_s);
    Taquav &a = m.aquav;
    // These two are stored before the test, so they are overwritten even when the section is
    // absent. Either one filled is enough to go on; with both empty the remaining fields and all
    // the lists of this method are skipped.
    a.CNPJAgeNav = s.texto(u"CNPJAgeNav"_s);
    a.irin = s.texto(u"irin"_s);
    if (a.CNPJAgeNav.isEmpty() && a.irin.isEmpty())
        return;
    a.tpEmb = s.texto(u"tpEmb"_s);
    a.cEmbar = s.texto(u"cEmbar"_s);
    a.xEmbar = s.texto(u"xEmbar"_s);
    // The key is "nViag", shorter than the field's name; renaming either side to match would lose
    // the value.
    a.nViagem = s.texto(u"nViag"_s);
    a.cPrtEmb = s.texto(u"cPrtEmb"_s);
    a.cPrtDest = s.texto(u"cPrtDest"_s);
    a.prtTrans = s.texto(u"prtTrans"_s);
    a.tpNav = s.codigo(StrToTipoNavegacao, u"tpNav"_s, u"0"_s);
    // Terminals and convoy vessels use their own numbering widths, while the two lists of empty
    // units further down use the common one.
    lista(
        u"infTermCarreg"_s, {}, u"cTermCarreg"_s,
        [&](const SecaoIni &c, int) {
            auto *t = a.infTermCarreg.New();
            t->cTermCarreg = c.texto(u"cTermCarreg"_s);
            t->xTermCarreg = c.texto(u"xTermCarreg"_s);
        },
        false, kLarguraTerminal);
    lista(
        u"infTermDescarreg"_s, {}, u"cTermDescarreg"_s,
        [&](const SecaoIni &c, int) {
            auto *t = a.infTermDescarreg.New();
            t->cTermDescarreg = c.texto(u"cTermDescarreg"_s);
            t->xTermDescarreg = c.texto(u"xTermDescarreg"_s);
        },
        false, kLarguraTerminal);
    lista(
        u"infEmbComb"_s, {}, u"cEmbComb"_s,
        [&](const SecaoIni &c, int) {
            auto *e = a.infEmbComb.New();
            e->cEmbComb = c.texto(u"cEmbComb"_s);
            e->xBalsa = c.texto(u"xBalsa"_s);
        },
        false, kLarguraEmbComb);
    lista(u"infUnidCargaVazia"_s, {}, u"idUnidCargaVazia"_s, [&](const SecaoIni &c, int) {
        auto *u = a.infUnidCargaVazia.New();
        u->idUnidCargaVazia = c.texto(u"idUnidCargaVazia"_s);
        u->tpUnidCargaVazia = c.codigo(StrToUnidCarga, u"tpUnidCargaVazia"_s, u"1"_s);
    });
    lista(u"infUnidTranspVazia"_s, {}, u"idUnidTranspVazia"_s, [&](const SecaoIni &c, int) {
        auto *u = a.infUnidTranspVazia.New();
        u->idUnidTranspVazia = c.texto(u"idUnidTranspVazia"_s);
        u->tpUnidTranspVazia = c.codigo(StrToUnidTransp, u"tpUnidTranspVazia"_s, u"1"_s);
    });
}

void LeitorMDFeIni::lerFerrov()
{
    const SecaoIni s = secao(u"ferrov"_s);
    Tferrov &f = m.ferrov;
    // The train prefix gates the group, wagons included: "vag" sections without an xPref in
    // "ferrov" are not read.
    if (s.texto(u"xPref"_s).isEmpty())
        return;
    f.xPref = s.texto(u"xPref"_s);
    f.dhTrem = s.dataHora(u"dhTrem"_s);
    f.xOri = s.texto(u"xOri"_s);
    f.xDest = s.texto(u"xDest"_s);
    f.qVag = s.inteiro(u"qVag"_s, 0);
    // The end key is the wagon's serie, so a wagon section lacking that key cuts the list there.
    // nSeq comes from the text and is not derived from the section's position.
    lista(u"vag"_s, {}, u"serie"_s, [&](const SecaoIni &c, int) {
        auto *v = f.vag.New();
        v->serie = c.texto(u"serie"_s);
        v->nVag = c.inteiro(u"nVag"_s, 0);
        v->nSeq = c.inteiro(u"nSeq"_s, 0);
        v->TU = c.moeda(u"TU"_s);
        v->pesoBC = c.moeda(u"pesoBC"_s);
        v->pesoR = c.moeda(u"pesoR"_s);
        v->tpVag = c.texto(u"tpVag"_s);
    });
}

void LeitorMDFeIni::lerDocumentos()
{
    // The town's position i becomes the first number in the names of its documents: those of
    // DESC002 start at "infNFe002001". An empty town name ends the list, and the documents of
    // later positions then go unread with it.
    lista(
        u"DESC"_s, {}, u"xMunDescarga"_s,
        [&](const SecaoIni &s, int i) {
            auto *mun = m.infDoc.infMunDescarga.New();
            mun->xMunDescarga = s.texto(u"xMunDescarga"_s);
            mun->cMunDescarga = s.inteiro(u"cMunDescarga"_s, 0);
            lerMunicipio(i, *mun);
        },
        true);
}

// Reads five document lists, each independent of the others and counted from 1 within town i. The
// short tag handed to lerPeri and lerUnidades ("CTe", "NF" and so on) selects the section names
// for that kind of document, so it must agree with what TNomesCarga::DaLista knows.
void LeitorMDFeIni::lerMunicipio(int i, TinfMunDescargaCollectionItem &mun)
{
    lista(u"infCTe"_s, {i}, u"chCTe"_s, [&](const SecaoIni &s, int d) {
        auto *cte = mun.infCTe.New();
        cte->chCTe = s.texto(u"chCTe"_s);
        cte->SegCodBarra = s.texto(u"SegCodBarra"_s);
        cte->indReentrega = s.texto(u"indReentrega"_s);
        cte->indPrestacaoParcial = s.codigo(StrToIndicadorEx, u"indPrestacaoParcial"_s, QString());
        lerPeri(u"CTe"_s, i, d, cte->peri);
        // A third level: the notes of document d in town i, for example
        // "infNFePrestParcial001002001" for the first note of document 2 in town 1.
        lista(u"infNFePrestParcial"_s, {i, d}, u"chNFe"_s,
              [&](const SecaoIni &c, int) { cte->infNFePrestParcial.New()->chNFe = c.texto(u"chNFe"_s); });
        // A single section per document, named by {i, d} with no position of its own. Its
        // quantities are set just when the section exists.
        const SecaoIni entrega = secao(SecaoNumerada(u"infEntregaParcial"_s, {i, d}));
        if (entrega.existe()) {
            cte->infEntregaParcial.qtdTotal = entrega.moeda(u"qtdTotal"_s);
            cte->infEntregaParcial.qtdParcial = entrega.moeda(u"qtdParcial"_s);
        }
        lerUnidades(u"CTe"_s, i, d, cte->infUnidTransp);
    });
    lista(u"infCT"_s, {i}, u"nCT"_s, [&](const SecaoIni &s, int d) {
        auto *ct = mun.infCT.New();
        ct->nCT = s.texto(u"nCT"_s);
        ct->serie = s.inteiro(u"serie"_s, 0);
        ct->subser = s.inteiro(u"subser"_s, 0);
        ct->dEmi = data(s, u"dEmi"_s);
        ct->vCarga = s.moeda(u"vCarga"_s);
        lerUnidades(u"CT"_s, i, d, ct->infUnidTransp);
    });
    lista(u"infNFe"_s, {i}, u"chNFe"_s, [&](const SecaoIni &s, int d) {
        auto *nfe = mun.infNFe.New();
        nfe->chNFe = s.texto(u"chNFe"_s);
        nfe->SegCodBarra = s.texto(u"SegCodBarra"_s);
        nfe->indReentrega = s.texto(u"indReentrega"_s);
        lerPeri(u"NFe"_s, i, d, nfe->peri);
        lerUnidades(u"NFe"_s, i, d, nfe->infUnidTransp);
    });
    // The end key here is the issuer's CNPJ, not the note's number: a section without the CNPJ key
    // ends the list even if nNF is filled.
    lista(u"infNF"_s, {i}, u"CNPJ"_s, [&](const SecaoIni &s, int d) {
        auto *nf = mun.infNF.New();
        nf->CNPJ = s.texto(u"CNPJ"_s);
        nf->UF = s.texto(u"UF"_s);
        nf->nNF = s.inteiro(u"nNF"_s, 0);
        nf->serie = s.inteiro(u"serie"_s, 0);
        nf->dEmi = data(s, u"dEmi"_s);
        nf->vNF = s.moeda(u"vNF"_s);
        nf->PIN = s.inteiro(u"PIN"_s, 0);
        lerUnidades(u"NF"_s, i, d, nf->infUnidTransp);
    });
    lista(u"infMDFeTransp"_s, {i}, u"chMDFe"_s, [&](const SecaoIni &s, int d) {
        auto *transp = mun.infMDFeTransp.New();
        transp->chMDFe = s.texto(u"chMDFe"_s);
        transp->indReentrega = s.texto(u"indReentrega"_s);
        lerPeri(u"MDFe"_s, i, d, transp->peri);
        lerUnidades(u"MDFe"_s, i, d, transp->infUnidTransp);
    });
}

// A document's own sections, else (texts written before) the shared ones of its position.
void LeitorMDFeIni::lerPeri(const QString &lista, int i, int d, TPeriCTeCollection &peri)
{
    const QString proprio = TNomesCarga::DaLista(lista).peri;
    // The presence of entry 1 under the document's own name settles the whole list; own and shared
    // entries are not mixed. For document 2 of town 1 the section looked for ends in "001002001".
    const QString nome = existe(SecaoNumerada(proprio, {i, d, 1})) ? proprio : TNomesCarga::DaLista({}).peri;
    // this-> is required: the parameter lista hides the member function of the same name.
    this->lista(nome, {i, d}, u"nONU"_s, [&](const SecaoIni &s, int) {
        auto *p = peri.New();
        p->nONU = s.texto(u"nONU"_s);
        p->xNomeAE = s.texto(u"xNomeAE"_s);
        p->xClaRisco = s.texto(u"xClaRisco"_s);
        p->grEmb = s.texto(u"grEmb"_s);
        p->qTotProd = s.texto(u"qTotProd"_s);
        p->qVolTipo = s.texto(u"qVolTipo"_s);
    });
}

void LeitorMDFeIni::lerUnidades(const QString &lista, int i, int d, TinfUnidTranspCTeCollection &unidades)
{
    const TNomesCarga proprios = TNomesCarga::DaLista(lista);
    // All four section names are switched together by the first transport unit, so seals and cargo
    // units are looked up in the same naming as the unit that holds them. Picking them one by one
    // could combine a unit with the parts of another document.
    const TNomesCarga nomes =
        existe(SecaoNumerada(proprios.infUnidTransp, {i, d, 1})) ? proprios : TNomesCarga::DaLista({});
    // Each nesting level adds its position to the name: unit k under {i, d}, its seals and cargo
    // units under {i, d, k}, cargo seals under {i, d, k, n}. For town 1, document 2, unit 3 and
    // cargo unit 1, the fourth cargo seal's section ends in "001002003001004".
    this->lista(nomes.infUnidTransp, {i, d}, u"idUnidTransp"_s, [&](const SecaoIni &s, int k) {
        auto *u = unidades.New();
        u->idUnidTransp = s.texto(u"idUnidTransp"_s);
        u->tpUnidTransp = s.codigo(StrToUnidTransp, u"tpUnidTransp"_s, u"1"_s);
        u->qtdRat = s.moeda(u"qtdRat"_s);
        this->lista(nomes.lacUnidTransp, {i, d, k}, u"nLacre"_s,
                    [&](const SecaoIni &c, int) { u->lacUnidTransp.New()->nLacre = c.texto(u"nLacre"_s); });
        this->lista(nomes.infUnidCarga, {i, d, k}, u"idUnidCarga"_s, [&](const SecaoIni &c, int n) {
            auto *carga = u->infUnidCarga.New();
            carga->idUnidCarga = c.texto(u"idUnidCarga"_s);
            carga->tpUnidCarga = c.codigo(StrToUnidCarga, u"tpUnidCarga"_s, u"1"_s);
            carga->qtdRat = c.moeda(u"qtdRat"_s);
            this->lista(nomes.lacUnidCarga, {i, d, k, n}, u"nLacre"_s,
                        [&](const SecaoIni &l, int) { carga->lacUnidCarga.New()->nLacre = l.texto(u"nLacre"_s); });
        });
    });
}

void LeitorMDFeIni::lerSeg()
{
    // An insurance with neither insurer nor policy is still one when its first entry is there.
    const auto temSeguro = [&](const SecaoIni &s, int n) {
        return !s.texto(u"xSeg"_s).isEmpty() || !s.texto(u"nApol"_s).isEmpty() ||
               existe(SecaoNumerada(u"aver"_s, {n, 1}));
    };
    percorrer(
        u"seg"_s, kLargura, [](int n) { return SecaoNumerada(u"seg"_s, n); }, temSeguro,
        [&](const SecaoIni &s, int n) {
            auto *seg = m.seg.New();
            // The other fields may be empty here, since a section accepted for its endorsement
            // entry alone still produces an insurance, with respSeg at its default of "1".
            seg->respSeg = s.codigo(StrToRspSegMDFe, u"respSeg"_s, u"1"_s);
            seg->CNPJCPF = s.texto(u"CNPJCPF"_s);
            seg->xSeg = s.texto(u"xSeg"_s);
            seg->CNPJ = s.texto(u"CNPJ"_s);
            seg->nApol = s.texto(u"nApol"_s);
            lista(u"aver"_s, {n}, u"nAver"_s,
                  [&](const SecaoIni &a, int) { seg->aver.New()->nAver = a.texto(u"nAver"_s); });
        });
}

void LeitorMDFeIni::lerProdPred()
{
    const SecaoIni s = secao(u"prodPred"_s);
    if (!s.existe())
        return;
    TprodPred &p = m.prodPred;
    p.tpCarga = s.codigo(StrToCarga, u"tpCarga"_s, u"01"_s);
    p.xProd = s.texto(u"xProd"_s);
    p.cEAN = s.texto(u"cEAN"_s);
    p.NCM = s.texto(u"NCM"_s);
    // Both places share one reading. The pairs carry pointers into the model, so the values land
    // in prodPred although the pairs themselves are const. A missing section skips that place and
    // not the other.
    for (const auto &[nome, local] : {std::pair{u"infLocalCarrega"_s, &p.infLocalCarrega},
                                      std::pair{u"infLocalDescarrega"_s, &p.infLocalDescarrega}}) {
        const SecaoIni l = secao(nome);
        if (!l.existe())
            continue;
        local->CEP = l.inteiro(u"CEP"_s, 0);
        local->latitude = l.real(u"latitude"_s);
        local->longitude = l.real(u"longitude"_s);
    }
}

void LeitorMDFeIni::lerTot()
{
    // No guard on the section: if "tot" is absent, the document counts are set to 0 and replace
    // what the copied model held.
    const SecaoIni s = secao(u"tot"_s);
    Ttot &t = m.tot;
    t.qCTe = s.inteiro(u"qCTe"_s, 0);
    t.qCT = s.inteiro(u"qCT"_s, 0);
    t.qNFe = s.inteiro(u"qNFe"_s, 0);
    t.qNF = s.inteiro(u"qNF"_s, 0);
    t.qMDFe = s.inteiro(u"qMDFe"_s, 0);
    t.vCarga = s.moeda(u"vCarga"_s);
    t.cUnid = s.codigo(StrToUnidadeMedida, u"cUnid"_s, u"01"_s);
    t.qCarga = s.moeda(u"qCarga"_s);
}

void LeitorMDFeIni::lerFechamento()
{
    lista(u"lacres"_s, {}, u"nLacre"_s, [&](const SecaoIni &s, int) { m.lacres.New()->nLacre = s.texto(u"nLacre"_s); });
    // The two-digit section of each position, else the three-digit one of texts written before.
    const auto autorizado = [&](int n) {
        const QString curto = SecaoNumerada(u"autXML"_s, n, kLarguraAutXML);
        return secao(curto).texto(u"CNPJCPF"_s).isEmpty() ? SecaoNumerada(u"autXML"_s, n) : curto;
    };
    percorrer(
        u"autXML"_s, kLarguraAutXML, autorizado,
        [](const SecaoIni &s, int) { return !s.texto(u"CNPJCPF"_s).isEmpty(); },
        [&](const SecaoIni &s, int) { m.autXML.New()->CNPJCPF = s.texto(u"CNPJCPF"_s); });
    const SecaoIni adic = secao(u"infAdic"_s);
    m.infAdic.infCpl = adic.texto(u"infCpl"_s);
    m.infAdic.infAdFisco = adic.texto(u"infAdFisco"_s);
    const SecaoIni resp = secao(u"infRespTec"_s);
    // Unlike "infAdic" just above, whose texts are overwritten even when the section is absent,
    // the technical contact is touched just when its section exists.
    if (resp.existe()) {
        m.infRespTec.CNPJ = resp.texto(u"CNPJ"_s);
        m.infRespTec.xContato = resp.texto(u"xContato"_s);
        m.infRespTec.email = resp.texto(u"email"_s);
        m.infRespTec.fone = resp.texto(u"fone"_s);
    }
}

// The protocol is written on every export: read back, a manifest keeps its authorisation.
void LeitorMDFeIni::lerProcMDFe()
{
    const SecaoIni s = secao(u"procMDFe"_s);
    // Without the section the protocol already in the copied model stays as it was.
    if (!s.existe())
        return;
    TProcMDFe &p = m.procMDFe;
    p.tpAmb = s.codigo(StrToDAZuTipoAmbiente, u"tpAmb"_s, u"1"_s);
    p.verAplic = s.texto(u"verAplic"_s);
    // The ini key is named after this document type, while the field has the generic name.
    p.chDFe = s.texto(u"chMDFe"_s);
    p.dhRecbto = s.dataHora(u"dhRecbto"_s);
    p.nProt = s.texto(u"nProt"_s);
    p.digVal = s.texto(u"digVal"_s);
    p.cStat = s.inteiro(u"cStat"_s, 0);
    p.xMotivo = s.texto(u"xMotivo"_s);
}

// The writer used when the options bring no GerarXML of their own. Only std::invalid_argument is
// translated to base::Error; other exceptions pass through unchanged.
QString gerarXmlPeloEscritor(TMDFe &mdfe)
{
    TMDFeW w(mdfe);
    // A model code that is no number (the text's "mod") cannot make a key: the writer says so with
    // a standard exception, which the callers of the suite, catching its own, would not show.
    try {
        w.GerarXml();
    } catch (const std::invalid_argument &e) {
        throw base::Error(QString::fromStdString(e.what()));
    }
    return w.Gerador.ArquivoFormatoXML;
}

QString lerMDFeIni(const base::IniFile &ini, TMDFe &MDFe, const TLeituraMDFeIni &leitura)
{
    // The copy starts from the caller's values, not from an empty model: fields of a skipped group
    // keep them, and list items are added with New() without clearing the collections first.
    TMDFe lido = MDFe;
    LeitorMDFeIni(ini, lido, leitura).ler();
    // From here the caller's manifest has changed. A failure while reading happens before this
    // line and leaves it untouched; a failure while generating the XML happens after it, so the
    // manifest then already holds the new data.
    MDFe = lido;
    return leitura.GerarXML ? leitura.GerarXML(MDFe) : gerarXmlPeloEscritor(MDFe);
}

} // namespace

// Takes just the two settings that serve as defaults for the text, the version and the emission
// type. GerarXML is not assigned here; a caller wanting another generator sets it on the result.
TLeituraMDFeIni LeituraMDFeIni(const TConfiguracoesMDFe &Configuracoes)
{
    TLeituraMDFeIni leitura;
    leitura.VersaoDF = Configuracoes.Geral().VersaoDF();
    leitura.FormaEmissaoCodigo = Configuracoes.Geral().FormaEmissaoCodigo();
    return leitura;
}

// Takes the ini's text itself, whereas LerArquivoIni takes a path. In both, the opened ini is a
// temporary that lives until the call to lerMDFeIni returns, which covers the references the
// reader keeps to it. The result is the XML of the manifest just read.
QString LerArqIni(const QString &AIniString, TMDFe &MDFe, const TLeituraMDFeIni &leitura)
{
    return lerMDFeIni(AbrirTextoIni(AIniString), MDFe, leitura);
}

QString LerArquivoIni(const QString &Caminho, TMDFe &MDFe, const TLeituraMDFeIni &leitura)
{
    return lerMDFeIni(AbrirArquivoIni(Caminho), MDFe, leitura);
}

} // namespace mdfe
