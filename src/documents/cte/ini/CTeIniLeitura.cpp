// Reading the CT-e ini text into a document's model, leniently: absent keys take the format's
// defaults, unreadable numbers and codes fall back, and only the loading of the text, an unreadable
// date or time, an "infNF" of another model and a list longer than its numbering stop it. A list is
// read from position 1 upwards until its end key is absent, blank or "FIM"; the text goes into a
// copy of the model, handed over only once the whole of it was read. Besides what the export
// writes, the older section and key names and the groups only the import knows are read.
#include "documents/cte/ini/CTeIni.h"

#include "documents/cte/ini/CTeIniSecoes.h"
#include "documents/cte/xml/CTeW.h"
#include "documents/model/SecaoIni.h"
#include "platform/base/Error.h"

#include <stdexcept>

using namespace docfiscal;

namespace cte {

using namespace Qt::StringLiterals;
using namespace cte::ini;

namespace {

// Doubles as the fallback handed to textoBruto for a list's end key, so an absent key and a
// written marker reach temItem as the same text and need one test between them.
const QString kFim = u"FIM"_s;

// The end key of a list's item as the text holds it: absent (read as the marker), blank or the
// marker ends the list. The export writes a value that is the marker's text escaped.
bool temItem(const QString &valor)
{
    // The marker is compared exactly, case included, while blankness is judged after trimming:
    // "FIM", "" and "   " end a list, but "fim" counts as a value and keeps it going.
    return valor != kFim && !valor.trimmed().isEmpty();
}

// Carries one reading from the ini text into one model. Its methods share the model through m and
// n and are driven by ler(), whose order matters because later steps depend on the document kind
// that lerIde stores. It holds references and owns nothing, so it must not outlive the call that
// built it.
class LeitorCTeIni {
public:
    // n is an alias of the infCTeNorm inside the same cte, not a second model: what is written
    // through n lands in m.infCTeNorm.
    LeitorCTeIni(const base::IniFile &ini, TCTe &cte, const TLeituraCTeIni &leitura)
        : m_ini(ini), m(cte), n(cte.infCTeNorm), m_leitura(leitura)
    {
    }

    void ler();

private:
    // A section can be asked for without checking that it is there; its keys then read as absent
    // and take their defaults. Code that must tell a missing section from an empty one tests
    // existe() instead.
    SecaoIni secao(const QString &nome) const { return SecaoIni(m_ini, nome, true); }
    bool existe(const QString &nome) const { return m_ini.sectionExists(nome); }
    // The simplified CT-e and its substitute share one layout. The answer comes from m.ide.tpCTe,
    // so it means nothing for this text until lerIde has run; before that it reflects whatever the
    // caller's model held.
    bool simplificado() const { return m.ide.tpCTe == tcCTeSimp || m.ide.tpCTe == tcSubstCTeSimpl; }

    // The general walk over a numbered list, for those whose section names or end test do not fit
    // lista(). `nome` gives the section of a position, `tem` tells whether that section is an
    // item, and `ler` reads it; `descricao` and `largura` describe the list and its numbering.
    template <class Nome, class Tem, class Ler>
    void percorrer(const QString &descricao, int largura, Nome &&nome, Tem &&tem, Ler &&ler)
    {
        PercorrerListaIni(m_ini, true, descricao, largura, nome, tem, ler);
    }
    // The common list: its sections are `prefixo` and the positions, its end key `chave`.
    template <class Ler>
    void lista(const QString &prefixo, const QList<int> &posicoes, const QString &chave, Ler &&ler,
               int largura = kLargura)
    {
        // The end key is tested on its raw text, not on the decoded one: an item whose value
        // really is the marker's text was written escaped and so still differs from kFim here.
        // With texto() the list could end at that item.
        percorrer(
            prefixo, largura, [&](int i) { return nomeItem(prefixo, posicoes, i, largura); },
            [&](const SecaoIni &s, int) { return temItem(s.textoBruto(chave, kFim)); }, ler);
    }
    // `prefixo` followed by each position, outermost first.
    static QString comPosicoes(const QString &prefixo, const QList<int> &posicoes)
    {
        // With "Comp" and {2} the result is "Comp002"; with {2, 5} it is "Comp002005". An empty
        // list returns the prefix unchanged, which is how top-level lists and names that already
        // hold their positions pass through.
        QString nome = prefixo;
        for (const int p : posicoes)
            nome = SecaoNumerada(nome, p);
        return nome;
    }
    static QString nomeItem(const QString &prefixo, const QList<int> &posicoes, int i, int largura = kLargura)
    {
        // The width applies to the last number alone; the outer positions keep the default one.
        // For "Comp", {2} and item 1 the name is "Comp002001".
        return SecaoNumerada(comPosicoes(prefixo, posicoes), i, largura);
    }
    // The country defaults are arguments because callers differ: the parties of the transport take
    // 1058 and "BRASIL", toma4 takes 0 and no name, and toma takes 1058 with no name.
    static void lerEndereco(const SecaoIni &s, TEndereco &e, int paisPadrao, const QString &xPaisPadrao);
    static void lerEnderecoEmit(const SecaoIni &s, TEnderEmit &e);

    void lerIde();
    void lerTomadores();
    void lerCompl();
    void lerEmit();
    void lerPartes();
    void lerDocumentos();
    void lerUnidades(const QString &doLista, const QList<int> &documento, TinfUnidTranspCollection &transp,
                     TinfUnidCargaCollection &carga);
    void lerUnidadeCarga(const SecaoIni &s, const QString &lacres, TinfUnidCargaCollectionItem &u);
    void lerValores();
    void lerSimplificado();
    void lerImp();
    void lerServicoOS();
    void lerCarga(TInfCarga &c);
    void lerDocAnt();
    void lerSeguro();
    void lerModais();
    void lerRodo(TRodo &r);
    void lerPeri(const QString &prefixo, TPeriCollection &peri);
    void lerAereo(TAereo &a);
    void lerAquav(TAquav &a);
    void lerFerrov();
    void lerRodoOS();
    void lerOutros();
    void lerCobranca(TCobr &c);
    void lerSubstituicao(TInfCteSub &sub);
    void lerFechamento();

    // A reference to the opened ini. The entry points pass the opened text straight into
    // lerCTeIni, so it lives exactly as long as that call.
    const base::IniFile &m_ini;
    // The working copy made in lerCTeIni. An exception half way through leaves this copy partly
    // filled and the caller's model as it was.
    TCTe &m;
    TInfCTeNorm &n;
    const TLeituraCTeIni &m_leitura;
};

// lerIde must come first, since simplificado() steers the steps after it, and lerEmit must follow
// it because it settles ide.cUF again. The cargo is read once for either kind: into m.infCarga by
// lerSimplificado, or into n.infCarga here.
void LeitorCTeIni::ler()
{
    lerIde();
    lerTomadores();
    lerCompl();
    lerEmit();
    lerPartes();
    lerDocumentos();
    lerValores();
    if (simplificado())
        lerSimplificado();
    lerImp();
    lerServicoOS();
    if (!simplificado())
        lerCarga(n.infCarga);
    lerDocAnt();
    lerSeguro();
    lerModais();
    lerOutros();
    lerFechamento();
}

void LeitorCTeIni::lerIde()
{
    const SecaoIni inf = secao(u"infCTe"_s);
    // A version written in the text wins over the configured one. It goes to infCTe.versao and
    // nowhere else: the branches of lerFerrov that depend on the version look at
    // m_leitura.VersaoDF, not at this value.
    m.infCTe.versao = inf.tem(u"versao"_s) ? inf.real(u"versao"_s) : VersaoCTeToDbl(m_leitura.VersaoDF);
    const SecaoIni s = secao(u"ide"_s);
    TIde &i = m.ide;
    // These defaults are what a text with an empty "ide" yields: model 57, series 1, modal "01"
    // and the rest zero or blank. The 0 given to cUF is provisional, as lerEmit reads the key
    // again with a better fallback.
    i.cCT = s.inteiro(u"cCT"_s, 0);
    i.cUF = s.inteiro(u"cUF"_s, 0);
    i.CFOP = s.inteiro(u"CFOP"_s, 0);
    i.natOp = s.texto(u"natOp"_s);
    i.forPag = s.codigo(StrToFormaPagamentoCTe, u"forPag"_s, u"0"_s);
    i.modelo = s.inteiro(u"mod"_s, 57);
    i.serie = s.inteiro(u"serie"_s, 1);
    i.nCT = s.inteiro(u"nCT"_s, 0);
    i.dhEmi = s.dataHora(u"dhEmi"_s);
    i.tpImp = s.codigo(dfe::StrToTipoImpressao, u"tpImp"_s, u"1"_s);
    // Emission type and environment fall back to the caller's settings rather than to a fixed
    // code, so a text that omits them follows the configuration passed in m_leitura.
    i.tpEmis = s.codigo(dfe::StrToTipoEmissao, u"tpemis"_s, QString::number(m_leitura.FormaEmissaoCodigo));
    i.tpAmb = s.codigo(dfe::StrToTipoAmbiente, u"tpAmb"_s, dfe::TipoAmbienteToStr(m_leitura.Ambiente));
    i.tpCTe = s.codigo(StrToTipoCTe, u"tpCTe"_s, u"0"_s);
    i.procEmi = s.codigo(dfe::StrToProcessoEmissao, u"procEmi"_s, u"0"_s);
    i.verProc = s.texto(u"verProc"_s, u"DAZuCTe"_s);
    i.refCTe = s.texto(u"refCTe"_s);
    i.cMunEnv = s.inteiro(u"cMunEnv"_s, 0);
    i.xMunEnv = s.texto(u"xMunEnv"_s);
    i.UFEnv = s.texto(u"UFEnv"_s);
    i.modal = s.codigo(dfe::StrToModal, u"modal"_s, u"01"_s);
    i.tpServ = s.codigo(StrToTipoServico, u"tpServ"_s, u"0"_s);
    i.cMunIni = s.inteiro(u"cMunIni"_s, 0);
    i.xMunIni = s.texto(u"xMunIni"_s);
    i.UFIni = s.texto(u"UFIni"_s);
    i.cMunFim = s.inteiro(u"cMunFim"_s, 0);
    i.xMunFim = s.texto(u"xMunFim"_s);
    i.UFFim = s.texto(u"UFFim"_s);
    i.retira = s.codigo(StrToRetira, u"retira"_s, u"0"_s);
    // A blank or absent detail leaves the value the model already had, unlike the neighbouring
    // fields, which are overwritten with blank text.
    if (!s.texto(u"xDetRetira"_s).isEmpty())
        i.xDetRetira = s.texto(u"xDetRetira"_s);
    i.dhCont = s.dataHora(u"dhCont"_s);
    i.xJust = s.texto(u"xJust"_s);
    i.toma03.Toma = secao(u"toma3"_s).codigo(StrToTomador, u"toma"_s, u"0"_s);
    i.indGlobalizado = s.codigo(dfe::StrToIndicador, u"indGlobalizado"_s, u"0"_s);
    i.indIEToma = s.codigo(dfe::StrToIndIEDest, u"indIEToma"_s, u"1"_s);
    i.dhSaidaOrig = s.dataHora(u"dhSaidaOrig"_s);
    i.dhChegadaDest = s.dataHora(u"dhChegadaDest"_s);
    // The states along the route are sections of their own, "infPercurso001" onwards, ended by
    // UFPer. A gap in the numbering ends the list, so later sections after it are not reached.
    lista(u"infPercurso"_s, {}, u"UFPer"_s,
          [&](const SecaoIni &p, int) { i.infPercurso.New()->UFPer = p.texto(u"UFPer"_s); });
}

void LeitorCTeIni::lerEndereco(const SecaoIni &s, TEndereco &e, int paisPadrao, const QString &xPaisPadrao)
{
    e.xLgr = s.texto(u"xLgr"_s);
    e.nro = s.texto(u"nro"_s);
    e.xCpl = s.texto(u"xCpl"_s);
    e.xBairro = s.texto(u"xBairro"_s);
    e.cMun = s.inteiro(u"cMun"_s, 0);
    e.xMun = s.texto(u"xMun"_s);
    e.CEP = s.inteiro(u"CEP"_s, 0);
    e.UF = s.texto(u"UF"_s);
    e.cPais = s.inteiro(u"cPais"_s, paisPadrao);
    e.xPais = s.texto(u"xPais"_s, xPaisPadrao);
}

// The issuer's form of address: it has a phone and no country. It serves the "origem" and
// "destino" sections.
void LeitorCTeIni::lerEnderecoEmit(const SecaoIni &s, TEnderEmit &e)
{
    e.xLgr = s.texto(u"xLgr"_s);
    e.nro = s.texto(u"nro"_s);
    e.xCpl = s.texto(u"xCpl"_s);
    e.xBairro = s.texto(u"xBairro"_s);
    e.cMun = s.inteiro(u"cMun"_s, 0);
    e.xMun = s.texto(u"xMun"_s);
    e.CEP = s.inteiro(u"CEP"_s, 0);
    e.UF = s.texto(u"UF"_s);
    e.fone = s.texto(u"fone"_s);
}

void LeitorCTeIni::lerTomadores()
{
    const SecaoIni s = secao(u"toma4"_s);
    // The name decides whether this group exists. With xNome blank nothing of toma4 is written,
    // and the model keeps what it held, even if other keys of the section are filled.
    if (s.texto(u"xNome"_s).isEmpty())
        return;
    TToma4 &t = m.ide.toma4;
    t.toma = s.codigo(StrToTomador, u"toma"_s, u"0"_s);
    t.CNPJCPF = s.texto(u"CNPJCPF"_s);
    t.IE = s.texto(u"IE"_s);
    t.xNome = s.texto(u"xNome"_s);
    t.xFant = s.texto(u"xFant"_s);
    t.fone = s.texto(u"fone"_s);
    lerEndereco(s, t.enderToma, 0, QString());
    t.email = s.texto(u"email"_s);
}

void LeitorCTeIni::lerCompl()
{
    const SecaoIni s = secao(u"compl"_s);
    TCompl &c = m.Compl;
    c.xCaracAd = s.texto(u"xCaracAd"_s);
    c.xCaracSer = s.texto(u"xCaracSer"_s);
    c.xEmi = s.texto(u"xEmi"_s);
    c.fluxo.xOrig = s.texto(u"xOrig"_s);
    c.fluxo.xDest = s.texto(u"xDest"_s);
    c.fluxo.xRota = s.texto(u"xRota"_s);
    // The passages are sections of the whole document, not of "compl", so their names carry a
    // single number.
    lista(u"PASS"_s, {}, u"xPass"_s, [&](const SecaoIni &p, int) { c.fluxo.pass.New()->xPass = p.texto(u"xPass"_s); });
    TEntrega &e = c.Entrega;
    e.TipoData = s.codigo(StrToTipoDataPeriodo, u"TipoData"_s, u"0"_s);
    // Read through a lambda so that the key is consulted just in the branch that has a tpPer field
    // to fill; the three structures each have their own.
    const auto tpPer = [&] { return s.codigo(StrToTipoDataPeriodo, u"tpPer"_s, u"0"_s); };
    // TipoData picks which keys are looked at. A single programmed date serves "on", "up to" and
    // "from", while a period needs dIni and dFim. Dates belonging to another branch are never
    // read, so an unreadable dIni does not stop a text whose TipoData asks for dProg.
    switch (e.TipoData) {
    case tdSemData: e.semData.tpPer = tpPer(); break;
    case tdNaData:
    case tdAteData:
    case tdApartirData:
        e.comData.tpPer = tpPer();
        e.comData.dProg = s.dataHora(u"dProg"_s);
        break;
    case tdNoPeriodo:
        e.noPeriodo.tpPer = tpPer();
        e.noPeriodo.dIni = s.dataHora(u"dIni"_s);
        e.noPeriodo.dFim = s.dataHora(u"dFim"_s);
        break;
    case tdNaoInformado: break;
    }
    e.TipoHora = s.codigo(StrToTipoHorarioIntervalo, u"TipoHora"_s, u"0"_s);
    const auto tpHor = [&] { return s.codigo(StrToTipoHorarioIntervalo, u"tpHor"_s, u"0"_s); };
    // Same scheme as the dates: one hour for the three kinds tied to a point in time, two for an
    // interval. The kind without a time stores its tpHor and no hour.
    switch (e.TipoHora) {
    case thSemHorario: e.semHora.tpHor = tpHor(); break;
    case thNoHorario:
    case thAteHorario:
    case thApartirHorario:
        e.comHora.tpHor = tpHor();
        e.comHora.hProg = s.hora(u"hProg"_s);
        break;
    case thNoIntervalo:
        e.noInter.tpHor = tpHor();
        e.noInter.hIni = s.hora(u"hIni"_s);
        e.noInter.hFim = s.hora(u"hFim"_s);
        break;
    case thNaoInformado: break;
    }
    c.origCalc = s.texto(u"origCalc"_s);
    c.destCalc = s.texto(u"destCalc"_s);
    c.xObs = s.texto(u"xObs"_s);
    // Both lists have the same shape, so one body fills them. The pair ties a section prefix to
    // its target collection; the targets are pointers into m.Compl, so items go straight into the
    // model.
    for (const auto &[prefixo, obs] : {std::pair{u"ObsCont"_s, &c.ObsCont}, std::pair{u"ObsFisco"_s, &c.ObsFisco}}) {
        TObsContCollection *destino = obs;
        percorrer(
            prefixo, kLargura, [&](int i) { return SecaoNumerada(prefixo, i); },
            [](const SecaoIni &o, int) {
                // "Campo" decides alone when its key is present, and "xCampo" is consulted just
                // when it is missing, with the marker as fallback. The reader below takes the two
                // names in the same order, so the test and the stored value refer to the same key.
                return temItem(o.tem(u"Campo"_s) ? o.textoBruto(u"Campo"_s) : o.textoBruto(u"xCampo"_s, kFim));
            },
            [&](const SecaoIni &o, int) {
                auto *item = destino->New();
                item->xCampo = o.texto(u"Campo"_s, u"xCampo"_s, QString());
                item->xTexto = o.texto(u"Texto"_s, u"xTexto"_s, QString());
            });
    }
}

void LeitorCTeIni::lerEmit()
{
    const SecaoIni s = secao(u"emit"_s);
    TEmit &e = m.Emit;
    e.CNPJ = s.texto(u"CNPJ"_s);
    e.IE = s.texto(u"IE"_s);
    e.xNome = s.texto(u"xNome"_s);
    e.xFant = s.texto(u"xFant"_s);
    // An absent CRT is stored as crtNenhum, which keeps "not stated" apart from a code. The
    // converter is called just when the key is there.
    e.CRT = s.tem(u"CRT"_s) ? s.codigo(StrToCRTCTe, u"CRT"_s, QString()) : crtNenhum;
    TEnderEmit &end = e.enderEmit;
    end.xLgr = s.texto(u"xLgr"_s);
    end.nro = s.texto(u"nro"_s);
    end.xCpl = s.texto(u"xCpl"_s);
    end.xBairro = s.texto(u"xBairro"_s);
    end.cMun = s.inteiro(u"cMun"_s, 0);
    end.xMun = s.texto(u"xMun"_s);
    end.CEP = s.inteiro(u"CEP"_s, 0);
    end.UF = s.texto(u"UF"_s);
    end.fone = s.texto(u"fone"_s);
    // Repeats the cUF read of lerIde now that the issuer's state is known: a code in "ide" still
    // wins, and without one the code is derived from end.UF. With UF "SP" and no cUF key the field
    // gets 35 instead of the 0 stored earlier. Moving lerEmit before lerIde would put the 0 back.
    m.ide.cUF = secao(u"ide"_s).inteiro(u"cUF"_s, dfe::UFToCodigoUF(end.UF));
}

void LeitorCTeIni::lerPartes()
{
    // Takes the section name as an argument, but is used for "locColeta" alone; the delivery place
    // is read separately in lerValores.
    const auto local = [&](const QString &nome, TLocColeta &l) {
        const SecaoIni s = secao(nome);
        l.CNPJCPF = s.texto(u"CNPJCPF"_s);
        l.xNome = s.texto(u"xNome"_s);
        l.xLgr = s.texto(u"xLgr"_s);
        l.nro = s.texto(u"nro"_s);
        l.xCpl = s.texto(u"xCpl"_s);
        l.xBairro = s.texto(u"xBairro"_s);
        l.cMun = s.inteiro(u"cMun"_s, 0);
        l.xMun = s.texto(u"xMun"_s);
        l.UF = s.texto(u"UF"_s);
    };
    const SecaoIni rem = secao(u"rem"_s);
    m.rem.CNPJCPF = rem.texto(u"CNPJCPF"_s);
    m.rem.IE = rem.texto(u"IE"_s);
    m.rem.xNome = rem.texto(u"xNome"_s);
    m.rem.xFant = rem.texto(u"xFant"_s);
    m.rem.fone = rem.texto(u"fone"_s);
    m.rem.email = rem.texto(u"Email"_s);
    lerEndereco(rem, m.rem.enderReme, 1058, u"BRASIL"_s);
    local(u"locColeta"_s, m.rem.locColeta);
    lerEnderecoEmit(secao(u"origem"_s), m.origem);
    lerEnderecoEmit(secao(u"destino"_s), m.destino);
    const SecaoIni toma = secao(u"toma"_s);
    // The document number is the gate here, where toma4 uses the name: a "toma" section with a
    // name and no CNPJCPF is passed over and m.toma stays untouched.
    if (!toma.texto(u"CNPJCPF"_s).isEmpty()) {
        TToma &t = m.toma;
        t.Toma = toma.codigo(StrToTomador, u"toma"_s, u"0"_s);
        t.indIEToma = toma.codigo(dfe::StrToIndIEDest, u"indIEToma"_s, u"1"_s);
        t.CNPJCPF = toma.texto(u"CNPJCPF"_s);
        t.IE = toma.texto(u"IE"_s);
        t.xNome = toma.texto(u"xNome"_s);
        t.xFant = toma.texto(u"xFant"_s);
        t.ISUF = toma.texto(u"ISUF"_s);
        t.email = toma.texto(u"email"_s);
        t.fone = toma.texto(u"fone"_s);
        lerEndereco(toma, t.enderToma, 1058, QString());
    }
    n.refCTeCanc = secao(u"infCTeNorm"_s).texto(u"refCTeCanc"_s);
}

// Shared by cargo units inside a transport unit and those directly under a document. `lacres`
// arrives with all the outer positions already in it, so the seals are listed with no further
// positions and gain just their own number.
void LeitorCTeIni::lerUnidadeCarga(const SecaoIni &s, const QString &lacres, TinfUnidCargaCollectionItem &u)
{
    u.tpUnidCarga = s.codigo(dfe::StrToUnidCarga, u"tpUnidCarga"_s, u"1"_s);
    u.idUnidCarga = s.texto(u"idUnidCarga"_s);
    u.qtdRat = s.real(u"qtdRat"_s);
    lista(lacres, {}, u"nLacre"_s, [&](const SecaoIni &l, int) { u.lacUnidCarga.New()->nLacre = l.texto(u"nLacre"_s); });
}

// The document's own names ("infUnidCargaNF001001"), else those of texts written before, which
// every list shared ("infUnidCarga001001").
void LeitorCTeIni::lerUnidades(const QString &doLista, const QList<int> &documento, TinfUnidTranspCollection &transp,
                               TinfUnidCargaCollection &carga)
{
    const TNomesUnidades proprios = TNomesUnidades::DaLista(doLista);
    // The choice between the two naming schemes is made once per document, on position 1 alone.
    // Finding either the first transport unit or the first cargo unit under the list's own name
    // selects that scheme for units and seals alike; the two are not mixed within a document.
    const QString primeiroProprio = nomeItem(proprios.infUnidTransp, documento, 1);
    const QString cargaPropria = nomeItem(proprios.infUnidCarga, documento, 1);
    const TNomesUnidades nomes =
        existe(primeiroProprio) || existe(cargaPropria) ? proprios : TNomesUnidades::DaLista(QString());
    percorrer(
        nomes.infUnidTransp, kLargura, [&](int t) { return nomeItem(nomes.infUnidTransp, documento, t); },
        [](const SecaoIni &s, int) { return temItem(s.textoBruto(u"idUnidTransp"_s, kFim)); },
        [&](const SecaoIni &s, int t) {
            auto *u = transp.New();
            u->tpUnidTransp = s.codigo(dfe::StrToUnidTransp, u"tpUnidTransp"_s, u"1"_s);
            u->idUnidTransp = s.texto(u"idUnidTransp"_s);
            u->qtdRat = s.real(u"qtdRat"_s);
            // The path of the units nested in this transport unit. For document 1 and transport
            // unit 2 it is {1, 2}, so cargo unit 3 is the section "infUnidCargaNF001002003".
            QList<int> posicoes = documento;
            posicoes << t;
            lista(nomeItem(nomes.lacUnidTransp, documento, t), {}, u"nLacre"_s,
                  [&](const SecaoIni &l, int) { u->lacUnidTransp.New()->nLacre = l.texto(u"nLacre"_s); });
            percorrer(
                nomes.infUnidCarga, kLargura, [&](int c) { return nomeItem(nomes.infUnidCarga, posicoes, c); },
                [](const SecaoIni &c, int) { return temItem(c.textoBruto(u"idUnidCarga"_s, kFim)); },
                [&](const SecaoIni &c, int ci) {
                    // One level deeper for the seals: with document 1, transport unit 2 and cargo
                    // unit 3 the prefix ends in 001002003, and lerUnidadeCarga appends the number
                    // of the seal.
                    QList<int> dela = posicoes;
                    dela << ci;
                    lerUnidadeCarga(c, comPosicoes(nomes.lacUnidCarga, dela), *u->infUnidCarga.New());
                });
        });
    // Cargo units that hang directly from the document share the prefix of the nested ones and
    // differ by having one number less: "infUnidCargaNF001002" is unit 2 of document 1, while
    // "infUnidCargaNF001002001" is unit 1 inside transport unit 2.
    percorrer(
        nomes.infUnidCarga, kLargura, [&](int c) { return nomeItem(nomes.infUnidCarga, documento, c); },
        [](const SecaoIni &s, int) { return temItem(s.textoBruto(u"idUnidCarga"_s, kFim)); },
        [&](const SecaoIni &s, int c) {
            QList<int> dela = documento;
            dela << c;
            lerUnidadeCarga(s, comPosicoes(nomes.lacUnidCarga, dela), *carga.New());
        });
}

void LeitorCTeIni::lerDocumentos()
{
    // The three kinds of document are independent lists, each with its own end key: "mod", "chave"
    // and "tpDoc". The position d of a document is passed on to lerUnidades, since the names of
    // its units begin with it; the suffix "NF", "NFe" or "Outros" keeps the units of the three
    // lists apart.
    TInfDoc &docs = n.infDoc;
    lista(u"infNF"_s, {}, u"mod"_s, [&](const SecaoIni &s, int d) {
        auto *nf = docs.infNF.New();
        nf->nRoma = s.texto(u"nRoma"_s);
        nf->nPed = s.texto(u"nPed"_s);
        nf->modelo = StrToTpcteModeloNF(s.texto(u"mod"_s));
        nf->serie = s.texto(u"serie"_s);
        nf->nDoc = s.texto(u"nDoc"_s);
        nf->dEmi = s.dataHora(u"dEmi"_s);
        nf->vBC = s.moeda(u"vBC"_s);
        nf->vICMS = s.moeda(u"vICMS"_s);
        nf->vBCST = s.moeda(u"vBCST"_s);
        nf->vST = s.moeda(u"vST"_s);
        nf->vProd = s.moeda(u"vProd"_s);
        nf->vNF = s.moeda(u"vNF"_s);
        nf->nCFOP = s.inteiro(u"nCFOP"_s, 0);
        nf->nPeso = s.moeda(u"nPeso"_s);
        nf->PIN = s.texto(u"PIN"_s);
        nf->dPrev = s.dataHora(u"dPrev"_s);
        lerUnidades(u"NF"_s, {d}, nf->infUnidTransp, nf->infUnidCarga);
    });
    lista(u"infNFe"_s, {}, u"chave"_s, [&](const SecaoIni &s, int d) {
        auto *nfe = docs.infNFe.New();
        nfe->chave = s.texto(u"chave"_s);
        nfe->PIN = s.texto(u"PIN"_s);
        nfe->dPrev = s.dataHora(u"dPrev"_s);
        lerUnidades(u"NFe"_s, {d}, nfe->infUnidTransp, nfe->infUnidCarga);
    });
    lista(u"infOutros"_s, {}, u"tpDoc"_s, [&](const SecaoIni &s, int d) {
        auto *o = docs.infOutros.New();
        o->tpDoc = s.codigo(StrToTipoDocumento, u"tpDoc"_s, QString());
        o->descOutros = s.texto(u"descOutros"_s);
        o->nDoc = s.texto(u"nDoc"_s);
        o->dEmi = s.dataHora(u"dEmi"_s);
        o->vDocFisc = s.moeda(u"vDocFisc"_s);
        o->dPrev = s.dataHora(u"dPrev"_s);
        lerUnidades(u"Outros"_s, {d}, o->infUnidTransp, o->infUnidCarga);
    });
}

void LeitorCTeIni::lerValores()
{
    // Receives each target field by reference because the parties live in separate members of the
    // model; one body then fills sender-side and receiver-side parties from sections with equal
    // keys.
    const auto parte = [&](const QString &nome, QString &CNPJCPF, QString &IE, QString &xNome, QString &fone,
                           TEndereco &e, QString &email) {
        const SecaoIni s = secao(nome);
        CNPJCPF = s.texto(u"CNPJCPF"_s);
        IE = s.texto(u"IE"_s);
        xNome = s.texto(u"xNome"_s);
        fone = s.texto(u"fone"_s);
        email = s.texto(u"email"_s);
        lerEndereco(s, e, 1058, u"BRASIL"_s);
    };
    parte(u"Exped"_s, m.exped.CNPJCPF, m.exped.IE, m.exped.xNome, m.exped.fone, m.exped.enderExped, m.exped.email);
    parte(u"Receb"_s, m.receb.CNPJCPF, m.receb.IE, m.receb.xNome, m.receb.fone, m.receb.enderReceb, m.receb.email);
    parte(u"Dest"_s, m.dest.CNPJCPF, m.dest.IE, m.dest.xNome, m.dest.fone, m.dest.enderDest, m.dest.email);
    // ISUF exists for the recipient alone, so it is read outside the shared lambda.
    m.dest.ISUF = secao(u"Dest"_s).texto(u"ISUF"_s);
    const SecaoIni ent = secao(u"locEnt"_s);
    TLocEnt &l = m.dest.locEnt;
    l.CNPJCPF = ent.texto(u"CNPJCPF"_s);
    l.xNome = ent.texto(u"xNome"_s);
    l.xLgr = ent.texto(u"xLgr"_s);
    l.nro = ent.texto(u"nro"_s);
    l.xCpl = ent.texto(u"xCpl"_s);
    l.xBairro = ent.texto(u"xBairro"_s);
    l.cMun = ent.inteiro(u"cMun"_s, 0);
    l.xMun = ent.texto(u"xMun"_s);
    l.UF = ent.texto(u"UF"_s);
    const SecaoIni v = secao(u"vPrest"_s);
    m.vPrest.vTPrest = v.moeda(u"vTPrest"_s);
    m.vPrest.vRec = v.moeda(u"vRec"_s);
    // In the simplified layout the components belong to each "det" item and are read in
    // lerSimplificado, under names with two numbers. Without this return the plain "Comp001"
    // sections would be read into m.vPrest as well.
    if (simplificado())
        return;
    lista(u"Comp"_s, {}, u"xNome"_s, [&](const SecaoIni &c, int) {
        auto *comp = m.vPrest.Comp.New();
        comp->xNome = c.texto(u"xNome"_s);
        comp->vComp = c.moeda(u"vComp"_s);
    });
}

void LeitorCTeIni::lerSimplificado()
{
    // Same sections as for the ordinary CT-e, but the target is the model's own infCarga instead
    // of the one in infCTeNorm. ler() skips its own call to lerCarga for this kind, so the items
    // are not read twice.
    lerCarga(m.infCarga);
    lista(u"det"_s, {}, u"cMunIni"_s, [&](const SecaoIni &s, int d) {
        auto *det = m.det.New();
        det->cMunIni = s.inteiro(u"cMunIni"_s, 0);
        det->xMunIni = s.texto(u"xMunIni"_s);
        det->cMunFim = s.inteiro(u"cMunFim"_s, 0);
        det->xMunFim = s.texto(u"xMunFim"_s);
        det->vPrest = s.moeda(u"vPrest"_s);
        det->vRec = s.moeda(u"vRec"_s);
        // Inner lists carry the number of their "det" first: the second component of det 3 is
        // "Comp003002". The lambdas write through det, so they belong to this pass of the outer
        // list.
        lista(u"Comp"_s, {d}, u"xNome"_s, [&](const SecaoIni &c, int) {
            auto *comp = det->Comp.New();
            comp->xNome = c.texto(u"xNome"_s);
            comp->vComp = c.moeda(u"vComp"_s);
        });
        lista(u"infNFe"_s, {d}, u"chave"_s, [&](const SecaoIni &c, int e) {
            auto *nfe = det->infNFe.New();
            nfe->chave = c.texto(u"chave"_s);
            nfe->PIN = c.texto(u"PIN"_s);
            nfe->dPrev = c.dataHora(u"dPrev"_s);
            // The position is now a pair, so the units of the second NF-e of det 1 are looked for
            // after the numbers 001002.
            lerUnidades(u"NFe"_s, {d, e}, nfe->infUnidTransp, nfe->infUnidCarga);
        });
        lista(u"infDocAnt"_s, {d}, u"chCTe"_s, [&](const SecaoIni &c, int a) {
            auto *ant = det->infdocAnt.New();
            ant->chCTe = c.texto(u"chCTe"_s);
            ant->tpPrest = c.codigo(StrToTpPrest, u"tpPrest"_s, u"1"_s);
            // Three numbers deep: det, prior document, key. For det 1 and prior document 2 the
            // first section is "infNFeTranspParcial001002001".
            lista(u"infNFeTranspParcial"_s, {d, a}, u"chNFe"_s, [&](const SecaoIni &p, int) {
                ant->infNFeTranspParcial.New()->chNFe = p.texto(u"chNFe"_s);
            });
        });
    });
    lerCobranca(m.cobr);
    lerSubstituicao(m.infCteSub);
    const SecaoIni total = secao(u"total"_s);
    m.total.vTPrest = total.moeda(u"vTPrest"_s);
    m.total.vTRec = total.moeda(u"vTRec"_s);
}

void LeitorCTeIni::lerImp()
{
    const SecaoIni s = secao(u"Imp"_s);
    // Texts may hold vTotTrib and infAdFisco in "ICMS" instead of "Imp". That section is read
    // first and supplies the fallback, so a value in "Imp" wins.
    const SecaoIni antiga = secao(u"ICMS"_s);
    TImp &imp = m.imp;
    TICMS &icms = imp.ICMS;
    imp.vTotTrib = s.moeda(u"vTotTrib"_s, {}, antiga.moeda(u"vTotTrib"_s));
    imp.infAdFisco = s.texto(u"infAdFisco"_s, antiga.texto(u"infAdFisco"_s));
    // Reads a tax group if its CST is filled. SituTrib is set before `ler` runs, which lets a
    // group replace it, as ICMSOutraUF does. When several groups have a CST, all of them are
    // stored and the last in the order below decides SituTrib.
    const auto grupo = [&](const QString &nome, dfe::TpcnCSTIcms &cst, auto &&ler) {
        const SecaoIni g = secao(nome);
        if (g.texto(u"CST"_s).isEmpty())
            return;
        cst = g.codigo(dfe::StrToCSTIcms, u"CST"_s, QString());
        icms.SituTrib = cst;
        ler(g);
    };
    grupo(u"ICMS00"_s, icms.ICMS00.CST, [&](const SecaoIni &g) {
        icms.ICMS00.vBC = g.moeda(u"vBC"_s);
        icms.ICMS00.pICMS = g.moeda(u"pICMS"_s);
        icms.ICMS00.vICMS = g.moeda(u"vICMS"_s);
    });
    grupo(u"ICMS20"_s, icms.ICMS20.CST, [&](const SecaoIni &g) {
        TCST20 &c = icms.ICMS20;
        c.pRedBC = g.moeda(u"pRedBC"_s);
        c.vBC = g.moeda(u"vBC"_s);
        c.pICMS = g.moeda(u"pICMS"_s);
        c.vICMS = g.moeda(u"vICMS"_s);
        c.vICMSDeson = g.moeda(u"vICMSDeson"_s);
        c.cBenef = g.texto(u"cBenef"_s);
    });
    grupo(u"ICMS45"_s, icms.ICMS45.CST, [&](const SecaoIni &g) {
        icms.ICMS45.vICMSDeson = g.moeda(u"vICMSDeson"_s);
        icms.ICMS45.cBenef = g.texto(u"cBenef"_s);
    });
    grupo(u"ICMS60"_s, icms.ICMS60.CST, [&](const SecaoIni &g) {
        TCST60 &c = icms.ICMS60;
        c.vBCSTRet = g.moeda(u"vBCSTRet"_s);
        c.vICMSSTRet = g.moeda(u"vICMSSTRet"_s);
        c.pICMSSTRet = g.moeda(u"pICMSSTRet"_s);
        c.vCred = g.moeda(u"vCred"_s);
        c.vICMSDeson = g.moeda(u"vICMSDeson"_s);
        c.cBenef = g.texto(u"cBenef"_s);
    });
    grupo(u"ICMS90"_s, icms.ICMS90.CST, [&](const SecaoIni &g) {
        TCST90 &c = icms.ICMS90;
        c.pRedBC = g.moeda(u"pRedBC"_s);
        c.vBC = g.moeda(u"vBC"_s);
        c.pICMS = g.moeda(u"pICMS"_s);
        c.vICMS = g.moeda(u"vICMS"_s);
        c.vCred = g.moeda(u"vCred"_s);
        c.vICMSDeson = g.moeda(u"vICMSDeson"_s);
        c.cBenef = g.texto(u"cBenef"_s);
    });
    grupo(u"ICMSOutraUF"_s, icms.ICMSOutraUF.CST, [&](const SecaoIni &g) {
        TICMSOutraUF &c = icms.ICMSOutraUF;
        // The CST in this section is an ordinary code and would point SituTrib at one of the
        // ordinary groups. It is replaced here to select the other-state group, while c.CST keeps
        // the code that was read.
        icms.SituTrib = dfe::cstICMSOutraUF;
        c.pRedBCOutraUF = g.moeda(u"pRedBCOutraUF"_s);
        c.vBCOutraUF = g.moeda(u"vBCOutraUF"_s);
        c.pICMSOutraUF = g.moeda(u"pICMSOutraUF"_s);
        c.vICMSOutraUF = g.moeda(u"vICMSOutraUF"_s);
        c.vICMSDeson = g.moeda(u"vICMSDeson"_s);
        c.cBenef = g.texto(u"cBenef"_s);
    });
    // Comes after all the CST groups, so indSN=1 has the final word on SituTrib. Any other value
    // leaves both the flag and the situation as they were.
    if (secao(u"ICMSSN"_s).inteiro(u"indSN"_s, 0) == 1) {
        icms.SituTrib = dfe::cstICMSSN;
        icms.ICMSSN.indSN = 1;
    }
    const SecaoIni f = secao(u"ICMSUFFim"_s);
    // Keys and fields are matched by index: chaves[i] is stored in *campos[i]. Adding, removing or
    // moving an entry must be done at the same place in both arrays, and the count in the loop
    // below has to follow.
    const QString chaves[] = {u"vBCUFFim"_s,       u"pFCPUFFim"_s, u"pICMSUFFim"_s, u"pICMSInter"_s,
                              u"pICMSInterPart"_s, u"vFCPUFFim"_s, u"vICMSUFFim"_s, u"vICMSUFIni"_s};
    Currency *campos[] = {&imp.ICMSUFFim.vBCUFFim,       &imp.ICMSUFFim.pFCPUFFim, &imp.ICMSUFFim.pICMSUFFim,
                          &imp.ICMSUFFim.pICMSInter,     &imp.ICMSUFFim.pICMSInterPart,
                          &imp.ICMSUFFim.vFCPUFFim,      &imp.ICMSUFFim.vICMSUFFim, &imp.ICMSUFFim.vICMSUFIni};
    // The group is written as a whole or not at all. With vBCUFFim=100 and the others absent, all
    // eight fields are assigned; with every key absent or zero none is, and the model's values
    // remain.
    bool algum = false;
    for (const QString &chave : chaves)
        algum = algum || !f.moeda(chave).isZero();
    if (algum)
        for (int i = 0; i < 8; ++i)
            *campos[i] = f.moeda(chaves[i]);
    const SecaoIni t = secao(u"infTribFed"_s);
    imp.infTribFed.vPIS = t.moeda(u"vPIS"_s);
    imp.infTribFed.vCOFINS = t.moeda(u"vCOFINS"_s);
    imp.infTribFed.vIR = t.moeda(u"vIR"_s);
    imp.infTribFed.vINSS = t.moeda(u"vINSS"_s);
    imp.infTribFed.vCSLL = t.moeda(u"vCSLL"_s);
}

// A referenced document with only a BP-e key is an item too: either key keeps the list going.
void LeitorCTeIni::lerServicoOS()
{
    const SecaoIni s = secao(u"infServico"_s);
    n.infServico.xDescServ = s.texto(u"xDescServ"_s);
    n.infServico.qCarga = s.moeda(u"qCarga"_s);
    percorrer(
        u"infDocRef"_s, kLargura, [](int i) { return SecaoNumerada(u"infDocRef"_s, i); },
        [](const SecaoIni &d, int) { return temItem(d.textoBruto(u"chBPe"_s)) || temItem(d.textoBruto(u"nDoc"_s, kFim)); },
        [&](const SecaoIni &d, int) {
            auto *doc = n.infDocRef.New();
            const QString chBPe = d.texto(u"chBPe"_s);
            // The BP-e key excludes the paper data: once it is stored the item is finished, and
            // number, series, date and value of the same section are not read.
            if (!chBPe.isEmpty()) {
                doc->chBPe = chBPe;
                return;
            }
            doc->nDoc = d.texto(u"nDoc"_s);
            doc->serie = d.texto(u"serie"_s);
            doc->subserie = d.texto(u"subserie"_s);
            doc->dEmi = d.dataHora(u"dEmi"_s);
            doc->vDoc = d.moeda(u"vDoc"_s);
        });
}

// The caller chooses the target according to the kind of document; the section names are the same
// for both. Measures end at the first section without cUnid, so a quantity without a unit is not
// read.
void LeitorCTeIni::lerCarga(TInfCarga &c)
{
    const SecaoIni s = secao(u"infCarga"_s);
    c.vCarga = s.moeda(u"vCarga"_s);
    c.proPred = s.texto(u"proPred"_s);
    c.xOutCat = s.texto(u"xOutCat"_s);
    c.vCargaAverb = s.moeda(u"vCargaAverb"_s);
    lista(u"infQ"_s, {}, u"cUnid"_s, [&](const SecaoIni &q, int) {
        auto *item = c.infQ.New();
        item->cUnid = q.codigo(dfe::StrToUnidadeMedida, u"cUnid"_s, QString());
        item->tpMed = q.texto(u"tpMed"_s);
        item->qCarga = q.moeda(u"qCarga"_s);
    });
}

// Each prior document of an emitter under its own number; a text written before, which numbered
// papers and electronic documents after the emitter alone, gives one prior document of each kind.
void LeitorCTeIni::lerDocAnt()
{
    // The section of an emitter is chosen position by position: "emiDocAnt001" if it exists, else
    // "DocAnt001". The number e is the same either way, and the emitter's documents are searched
    // under it.
    const auto emitente = [&](int e) {
        const QString atual = SecaoNumerada(u"emiDocAnt"_s, e);
        return existe(atual) ? atual : SecaoNumerada(u"DocAnt"_s, e);
    };
    // Common to both numberings, which differ in how a paper's section is named and not in its
    // keys.
    const auto lerPapel = [](const SecaoIni &p, TIdDocAntCollectionItem &doc) {
        auto *pap = doc.idDocAntPap.New();
        pap->tpDoc = p.codigo(StrToTipoDocumentoAnterior, u"tpDoc"_s, QString());
        pap->serie = p.texto(u"serie"_s);
        pap->subser = p.texto(u"subser"_s);
        pap->nDoc = p.texto(u"nDoc"_s);
        pap->dEmi = p.dataHora(u"dEmi"_s);
    };
    percorrer(
        u"emiDocAnt"_s, kLargura, emitente, [](const SecaoIni &s, int) { return temItem(s.textoBruto(u"xNome"_s, kFim)); },
        [&](const SecaoIni &s, int e) {
            auto *emi = n.docAnt.emiDocAnt.New();
            emi->CNPJCPF = s.texto(u"CNPJCPF"_s);
            emi->IE = s.texto(u"IE"_s);
            emi->UF = s.texto(u"UF"_s);
            emi->xNome = s.texto(u"xNome"_s);
            // A prior document exists if its first paper or its first electronic section does. For
            // emitter 1 and document 2 the numbers tried are 001002001 under both prefixes, so one
            // that has just electronic keys is found too.
            const auto temDocumento = [&](int d) {
                return existe(SecaoNumerada(kIdDocAntPap, {e, d, 1})) || existe(SecaoNumerada(kIdDocAntEle, {e, d, 1}));
            };
            if (temDocumento(1)) {
                for (int d = 1; temDocumento(d); ++d) {
                    // This loop does not go through percorrer, so it has to apply the limit of the
                    // numbering itself. It refuses a document beyond the largest number that fits
                    // the width rather than dropping it in silence.
                    if (d > MaximoItensIni(kLargura))
                        RecusarItemIni(u"idDocAnt"_s, kLargura, SecaoNumerada(kIdDocAntPap, {e, d, 1}));
                    auto *doc = emi->idDocAnt.New();
                    lista(kIdDocAntPap, {e, d}, u"nDoc"_s, [&](const SecaoIni &p, int) { lerPapel(p, *doc); });
                    lista(kIdDocAntEle, {e, d}, u"chCTe"_s,
                          [&](const SecaoIni &p, int) { doc->idDocAntEle.New()->chCTe = p.texto(u"chCTe"_s); });
                }
                // The current numbering was found, so the older one is not tried. Otherwise the
                // same sections could be taken for documents of the other scheme.
                return;
            }
            // In the older texts the paper's number follows the emitter's directly. Here too the
            // name is settled per position, with "idDocAnt" as the second choice: paper 2 of
            // emitter 1 is then "idDocAnt001002".
            const auto papel = [&](int p) {
                const QString atual = SecaoNumerada(kIdDocAntPap, {e, p});
                return existe(atual) ? atual : SecaoNumerada(u"idDocAnt"_s, {e, p});
            };
            if (secao(papel(1)).textoBruto(u"nDoc"_s, kFim) != kFim) {
                auto *doc = emi->idDocAnt.New();
                percorrer(
                    kIdDocAntPap, kLargura, papel,
                    [](const SecaoIni &p, int) { return temItem(p.textoBruto(u"nDoc"_s, kFim)); },
                    [&](const SecaoIni &p, int) { lerPapel(p, *doc); });
            }
            // Electronic documents get a prior document of their own, separate from the one
            // holding the papers, because the older numbering does not say which belonged
            // together.
            if (secao(SecaoNumerada(kIdDocAntEle, {e, 1})).textoBruto(u"chCTe"_s, kFim) != kFim) {
                auto *doc = emi->idDocAnt.New();
                lista(kIdDocAntEle, {e}, u"chCTe"_s,
                      [&](const SecaoIni &p, int) { doc->idDocAntEle.New()->chCTe = p.texto(u"chCTe"_s); });
            }
        });
}

// "infSeg" is the insurance of every kind; "Seg" is read only from texts that have no "infSeg",
// where a CT-e OS wrote both and reading both doubled every item.
void LeitorCTeIni::lerSeguro()
{
    // Testing position 1 is enough: a list is read from there, so an "infSeg" without a usable
    // first item would give nothing anyway. A blank or "FIM" respSeg counts as not having it and
    // sends the reading to the other prefix.
    const bool temInfSeg = temItem(secao(u"infSeg001"_s).textoBruto(u"respSeg"_s, kFim));
    lista(temInfSeg ? u"infSeg"_s : u"seg"_s, {}, u"respSeg"_s, [&](const SecaoIni &s, int) {
        auto *g = n.seg.New();
        g->respSeg = s.codigo(StrToResponsavelSeguro, u"respSeg"_s, QString());
        g->xSeg = s.texto(u"xSeg"_s);
        g->nApol = s.texto(u"nApol"_s);
        g->nAver = s.texto(u"nAver"_s);
        g->vCarga = s.moeda(u"vCarga"_s);
    });
}

void LeitorCTeIni::lerRodo(TRodo &r)
{
    const SecaoIni s = secao(u"Rodo"_s);
    // The RNTRC stands for the whole road group. Without it not even vehicles, seals and drivers
    // are read, although they have sections of their own.
    if (s.texto(u"RNTRC"_s).isEmpty())
        return;
    r.RNTRC = s.texto(u"RNTRC"_s);
    r.dPrev = s.dataHora(u"dPrev"_s);
    r.lota = s.codigo(StrToLotacao, u"lota"_s, u"0"_s);
    r.CIOT = s.texto(u"CIOT"_s);
    lista(u"Occ"_s, {}, u"nOcc"_s, [&](const SecaoIni &o, int) {
        auto *occ = r.occ.New();
        occ->serie = o.texto(u"serie"_s);
        occ->nOcc = o.inteiro(u"nOcc"_s, 0);
        occ->dEmi = o.dataHora(u"dEmi"_s);
        occ->emiOcc.CNPJ = o.texto(u"CNPJ"_s);
        occ->emiOcc.cInt = o.texto(u"cInt"_s);
        occ->emiOcc.IE = o.texto(u"IE"_s);
        occ->emiOcc.UF = o.texto(u"UF"_s);
        occ->emiOcc.fone = o.texto(u"fone"_s);
    });
    lista(u"valePed"_s, {}, u"CNPJForn"_s, [&](const SecaoIni &v, int) {
        auto *vale = r.valePed.New();
        vale->CNPJForn = v.texto(u"CNPJForn"_s);
        vale->nCompra = v.texto(u"nCompra"_s);
        vale->CNPJPg = v.texto(u"CNPJPg"_s);
    });
    lista(u"veic"_s, {}, u"RENAVAM"_s, [&](const SecaoIni &v, int i) {
        auto *veic = r.veic.New();
        veic->cInt = v.texto(u"cInt"_s);
        veic->RENAVAM = v.texto(u"RENAVAM"_s);
        veic->placa = v.texto(u"placa"_s);
        veic->tara = v.inteiro(u"tara"_s, 0);
        veic->capKG = v.inteiro(u"capKG"_s, 0);
        veic->capM3 = v.inteiro(u"capM3"_s, 0);
        // These four codes are converted just when filled. A blank one keeps the value the new
        // vehicle was created with, instead of what the converter makes of blank text.
        if (!v.texto(u"tpProp"_s).isEmpty())
            veic->tpProp = v.codigo(StrToTipoPropriedade, u"tpProp"_s, QString());
        if (!v.texto(u"tpVeic"_s).isEmpty())
            veic->tpVeic = v.codigo(StrToTipoVeiculo, u"tpVeic"_s, QString());
        if (!v.texto(u"tpRod"_s).isEmpty())
            veic->tpRod = v.codigo(dfe::StrToTipoRodado, u"tpRod"_s, QString());
        if (!v.texto(u"tpCar"_s).isEmpty())
            veic->tpCar = v.codigo(dfe::StrToTipoCarroceria, u"tpCar"_s, QString());
        veic->UF = v.texto(u"UF"_s);
        // The owner is paired with the vehicle by number: "prop002" belongs to "veic002". Without
        // such a section the owner's keys are looked for in the vehicle's own section.
        const SecaoIni propria = secao(SecaoNumerada(u"prop"_s, i));
        const SecaoIni &p = propria.existe() ? propria : v;
        veic->Prop.CNPJCPF = p.texto(u"CNPJ"_s);
        veic->Prop.RNTRC = p.texto(u"RNTRC"_s);
        veic->Prop.xNome = p.texto(u"xNome"_s);
        veic->Prop.IE = p.texto(u"IE"_s);
        // Without PropUF the owner takes the state of the vehicle, so veic->UF has to be assigned
        // before this line.
        veic->Prop.UF = p.texto(u"PropUF"_s, veic->UF);
        veic->Prop.tpProp = p.codigo(dfe::StrToTipoProprietario, u"ProptpProp"_s, v.texto(u"tpProp"_s));
    });
    lista(u"lacre"_s, {}, u"nLacre"_s, [&](const SecaoIni &l, int) { r.lacRodo.New()->nLacre = l.texto(u"nLacre"_s); });
    lista(u"moto"_s, {}, u"xNome"_s, [&](const SecaoIni &c, int) {
        auto *moto = r.moto.New();
        moto->xNome = c.texto(u"xNome"_s);
        moto->CPF = c.texto(u"CPF"_s);
    });
}

void LeitorCTeIni::lerPeri(const QString &prefixo, TPeriCollection &peri)
{
    // nONU ends the list, so a product without a number also hides those after it. The item's
    // quantities are kept as text and not converted.
    lista(prefixo, {}, u"nONU"_s, [&](const SecaoIni &p, int) {
        auto *item = peri.New();
        item->nONU = p.texto(u"nONU"_s);
        item->xNomeAE = p.texto(u"xNomeAE"_s);
        item->xClaRisco = p.texto(u"xClaRisco"_s);
        item->grEmb = p.texto(u"grEmb"_s);
        item->qTotProd = p.texto(u"qTotProd"_s);
        item->qVolTipo = p.texto(u"qVolTipo"_s);
        item->pontoFulgor = p.texto(u"pontoFulgor"_s);
    });
}

void LeitorCTeIni::lerAereo(TAereo &a)
{
    const SecaoIni s = secao(u"aereo"_s);
    // The tariff class decides whether there is an air group. With CL blank the return also skips
    // the handling codes and the dangerous goods below.
    if (s.texto(u"CL"_s).isEmpty())
        return;
    a.nMinu = s.inteiro(u"nMinu"_s, 0);
    a.nOCA = s.texto(u"nOCA"_s);
    a.dPrevAereo = s.dataHora(u"dPrevAereo"_s);
    a.xLAgEmi = s.texto(u"xLAgEmi"_s);
    a.IdT = s.texto(u"IdT"_s);
    a.tarifa.CL = s.texto(u"CL"_s);
    a.tarifa.cTar = s.texto(u"cTar"_s);
    a.tarifa.vTar = s.moeda(u"vTar"_s);
    a.natCarga.xDime = s.texto(u"xDime"_s);
    a.natCarga.cIMP = s.texto(u"cIMP"_s);
    // This list is made of numbered keys inside "aereo", "cInfManu001" onwards, and not of
    // numbered sections, so percorrer does not fit. The loop therefore does its own end test and
    // its own check of the limit, naming the section in the refusal.
    for (int i = 1; temItem(s.textoBruto(SecaoNumerada(u"cInfManu"_s, i), kFim)); ++i) {
        if (i > MaximoItensIni(kLargura))
            RecusarItemIni(u"cInfManu"_s, kLargura, s.nome());
        a.natCarga.cinfManu.New()->nInfManu = s.codigo(StrToInfManu, SecaoNumerada(u"cInfManu"_s, i), QString());
    }
    // lerOutros reads the same "peri" sections into n.peri. In a text with an air group the
    // products thus end up in both collections.
    lerPeri(u"peri"_s, a.peri);
}

void LeitorCTeIni::lerAquav(TAquav &a)
{
    const SecaoIni s = secao(u"aquav"_s);
    // The ship's name opens the group; if it is blank the barges are not read either.
    if (s.texto(u"xNavio"_s).isEmpty())
        return;
    a.vPrest = s.moeda(u"vPrest"_s);
    a.vAFRMM = s.moeda(u"vAFRMM"_s);
    a.nBooking = s.texto(u"nBooking"_s, u"0"_s);
    a.nCtrl = s.texto(u"nCtrl"_s);
    a.xNavio = s.texto(u"xNavio"_s);
    a.nViag = s.texto(u"nViag"_s);
    a.direc = s.codigo(StrToDirecao, u"direc"_s, QString());
    a.prtEmb = s.texto(u"prtEmb"_s);
    a.prtTrans = s.texto(u"prtTrans"_s);
    a.prtDest = s.texto(u"prtDest"_s);
    a.tpNav = s.codigo(dfe::StrToTipoNavegacao, u"tpNav"_s, QString());
    a.irin = s.texto(u"irin"_s);
    lista(u"balsa"_s, {}, u"xBalsa"_s, [&](const SecaoIni &b, int) { a.balsa.New()->xBalsa = b.texto(u"xBalsa"_s); });
}

void LeitorCTeIni::lerFerrov()
{
    const SecaoIni s = secao(u"ferrov"_s);
    if (s.texto(u"tpTraf"_s).isEmpty())
        return;
    TFerrov &f = n.ferrov;
    f.tpTraf = s.codigo(StrToTipoTrafego, u"tpTraf"_s, QString());
    f.fluxo = s.texto(u"fluxo"_s, u"0"_s);
    // The configured version decides which fields are read: idTrem and the wagons with ve200, and
    // chCTeFerroOrigem with the others. A key that belongs to the other layout is ignored.
    if (m_leitura.VersaoDF == ve200)
        f.idTrem = s.texto(u"idTrem"_s, u"0"_s);
    f.trafMut.respFat = s.codigo(StrToTrafegoMutuo, u"respFat"_s, QString());
    f.trafMut.ferrEmi = s.codigo(StrToTrafegoMutuo, u"ferrEmi"_s, QString());
    f.vFrete = s.moeda(u"vFrete"_s);
    if (m_leitura.VersaoDF != ve200)
        f.trafMut.chCTeFerroOrigem = s.texto(u"chCTeFerroOrigem"_s);
    lista(u"ferroEnv"_s, {}, u"CNPJ"_s, [&](const SecaoIni &e, int) {
        auto *env = f.ferroEnv.New();
        env->CNPJ = e.texto(u"CNPJ"_s);
        env->IE = e.texto(u"IE"_s);
        env->xNome = e.texto(u"xNome"_s);
        env->enderFerro.xLgr = e.texto(u"xLgr"_s);
        env->enderFerro.nro = e.texto(u"nro"_s);
        env->enderFerro.xCpl = e.texto(u"xCpl"_s);
        env->enderFerro.xBairro = e.texto(u"xBairro"_s);
        env->enderFerro.cMun = e.inteiro(u"cMun"_s, 0);
        env->enderFerro.xMun = e.texto(u"xMun"_s);
        env->enderFerro.CEP = e.inteiro(u"CEP"_s, 0);
        env->enderFerro.UF = e.texto(u"UF"_s);
    });
    if (m_leitura.VersaoDF != ve200)
        return;
    // Wagons are reached with ve200 alone, because of the return above.
    lista(u"detVag"_s, {}, u"nVag"_s, [&](const SecaoIni &v, int) {
        auto *vag = f.detVag.New();
        bool ok = false;
        // A wagon number has no fallback: a text that is not a whole int stops the reading. " 12 "
        // gives 12, while "12A" and "3000000000", which does not fit an int, raise the error that
        // names the key and the section.
        vag->nVag = v.texto(u"nVag"_s).trimmed().toInt(&ok);
        if (!ok)
            throw base::Error(u"\"%1\" não é um número inteiro válido (chave nVag da seção [%2])."_s.arg(
                v.texto(u"nVag"_s), v.nome()));
        vag->cap = v.moeda(u"cap"_s);
        vag->tpVag = v.texto(u"tpVag"_s);
        vag->pesoR = v.moeda(u"pesoR"_s);
        vag->pesoBC = v.moeda(u"pesoBC"_s);
    });
}

void LeitorCTeIni::lerRodoOS()
{
    const SecaoIni s = secao(u"RodoOS"_s);
    // One of the two registrations is enough to open the group: TAF if its key is there,
    // NroRegEstadual if it is not. Both are then stored as read.
    const QString chave = s.tem(u"TAF"_s) ? s.texto(u"TAF"_s) : s.texto(u"NroRegEstadual"_s);
    if (chave.isEmpty())
        return;
    TRodoOS &r = n.rodoOS;
    r.TAF = s.texto(u"TAF"_s);
    r.NroRegEstadual = s.texto(u"NroRegEstadual"_s);
    // The model has a single vehicle here, so items are written over one another and the last one
    // read remains. The index i still matters, as it pairs the vehicle with its "prop" section.
    lista(u"veic"_s, {}, u"placa"_s, [&](const SecaoIni &v, int i) {
        r.veic.placa = v.texto(u"placa"_s);
        r.veic.RENAVAM = v.texto(u"RENAVAM"_s);
        r.veic.UF = v.texto(u"UF"_s);
        const SecaoIni propria = secao(SecaoNumerada(u"prop"_s, i));
        TPropOS &p = r.veic.prop;
        // In a section of its own the owner uses the plain names UF and tpProp. Inside the
        // vehicle's section those names are the vehicle's, hence the prefixed propUF and
        // ProptpProp, with the plain ones as fallback.
        if (propria.existe()) {
            p.UF = propria.texto(u"UF"_s);
            p.tpProp = propria.codigo(dfe::StrToTipoProprietario, u"tpProp"_s, QString());
        } else {
            p.UF = v.texto(u"propUF"_s, u"UF"_s, QString());
            p.tpProp = v.codigo(dfe::StrToTipoProprietario, u"ProptpProp"_s, v.texto(u"tpProp"_s));
        }
        // Both operands are const sections, so this binds to one of them without a copy. The
        // remaining keys have the same names in either place.
        const SecaoIni &o = propria.existe() ? propria : v;
        p.CNPJCPF = o.texto(u"CNPJCPF"_s);
        p.TAF = o.texto(u"TAF"_s);
        p.NroRegEstadual = o.texto(u"NroRegEstadual"_s);
        p.xNome = o.texto(u"xNome"_s);
        p.IE = o.texto(u"IE"_s);
    });
    const SecaoIni fret = secao(u"infFretamento"_s);
    // Tested by the section's existence and not by a key: an empty "infFretamento" still sets the
    // type, to its default "1".
    if (fret.existe()) {
        r.infFretamento.tpFretamento = fret.codigo(StrToTpFretamento, u"tpFretamento"_s, u"1"_s);
        r.infFretamento.dhViagem = fret.dataHora(u"dhViagem"_s);
    }
}

void LeitorCTeIni::lerModais()
{
    // The simplified layout has road, air and water groups under infModal and nothing else from
    // here; the other modes are not looked for.
    if (simplificado()) {
        lerRodo(m.infModal.rodo);
        lerAereo(m.infModal.aereo);
        lerAquav(m.infModal.aquav);
        return;
    }
    // ide.modal is not consulted. Each group is opened by its own key, such as RNTRC, CL or
    // xNavio, so a text that fills two of them gives a model with both.
    lerRodo(n.rodo);
    lerAereo(n.aereo);
    lerAquav(n.aquav);
    lerFerrov();
    const SecaoIni duto = secao(u"duto"_s);
    if (!duto.texto(u"dIni"_s).isEmpty()) {
        n.duto.vTar = duto.moeda(u"pesoRat"_s);
        n.duto.dIni = duto.dataHora(u"dIni"_s);
        n.duto.dFim = duto.dataHora(u"dFim"_s);
    }
    lerRodoOS();
}

// The invoice fields are assigned in any case, blank or zero when the section is missing. The
// caller passes m.cobr for the simplified kind and n.cobr for the others.
void LeitorCTeIni::lerCobranca(TCobr &c)
{
    const SecaoIni s = secao(u"cobr"_s);
    c.fat.nFat = s.texto(u"nFat"_s);
    c.fat.vOrig = s.moeda(u"vOrig"_s);
    c.fat.vDesc = s.moeda(u"vDesc"_s);
    c.fat.vLiq = s.moeda(u"vLiq"_s);
    lista(u"dup"_s, {}, u"nDup"_s, [&](const SecaoIni &d, int) {
        auto *dup = c.dup.New();
        dup->nDup = d.texto(u"nDup"_s);
        dup->dVenc = d.dataHora(u"dVenc"_s);
        dup->vDup = d.moeda(u"vDup"_s);
    });
}

void LeitorCTeIni::lerSubstituicao(TInfCteSub &sub)
{
    const SecaoIni s = secao(u"infCteSub"_s);
    // Without the key of the replaced CT-e the group is left alone, even if "tomaICMS" is present.
    if (s.texto(u"chCte"_s).isEmpty())
        return;
    sub.chCte = s.texto(u"chCte"_s);
    sub.indAlteraToma = s.codigo(dfe::StrToIndicador, u"indAlteraToma"_s, u"0"_s);
    const SecaoIni propria = secao(u"tomaICMS"_s);
    // The taker's references may sit in a "tomaICMS" section or directly in "infCteSub". The
    // choice is for the whole set: once the own section exists, keys left in the other one are not
    // used.
    const SecaoIni &t = propria.existe() ? propria : s;
    sub.tomaICMS.refNFe = t.texto(u"refNFe"_s);
    sub.tomaICMS.refNF.CNPJCPF = t.texto(u"CNPJ"_s);
    sub.tomaICMS.refNF.modelo = t.texto(u"mod"_s);
    sub.tomaICMS.refNF.serie = t.inteiro(u"serie"_s, 0);
    sub.tomaICMS.refNF.subserie = t.inteiro(u"subserie"_s, 0);
    sub.tomaICMS.refNF.nro = t.inteiro(u"nro"_s, 0);
    sub.tomaICMS.refNF.valor = t.moeda(u"valor"_s);
    sub.tomaICMS.refNF.dEmi = t.dataHora(u"dEmi"_s);
    sub.tomaICMS.refCte = t.texto(u"refCte"_s);
    sub.tomaNaoICMS.refCteAnu = t.texto(u"refCteAnu"_s);
    // The model has this reference in two places; both are filled with the one value read so that
    // either can be used.
    sub.refCteAnu = sub.tomaNaoICMS.refCteAnu;
}

void LeitorCTeIni::lerOutros()
{
    lerPeri(u"peri"_s, n.peri);
    lista(u"veicNovos"_s, {}, u"chassi"_s, [&](const SecaoIni &s, int) {
        auto *v = n.veicNovos.New();
        v->chassi = s.texto(u"chassi"_s);
        v->cCor = s.texto(u"cCor"_s);
        v->xCor = s.texto(u"xCor"_s);
        v->cMod = s.texto(u"cMod"_s);
        v->vUnit = s.moeda(u"vUnit"_s);
        v->vFrete = s.moeda(u"vFrete"_s);
    });
    // lerSimplificado has already read the same sections into m.cobr. The check before
    // lerSubstituicao at the end of this method has the same reason.
    if (!simplificado())
        lerCobranca(n.cobr);
    lista(u"infCTeMultimodal"_s, {}, u"chCTeMultimodal"_s, [&](const SecaoIni &s, int) {
        n.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = s.texto(u"chCTeMultimodal"_s);
    });
    lista(u"infGTVe"_s, {}, u"chCTe"_s, [&](const SecaoIni &s, int g) {
        auto *gtv = n.infGTVe.New();
        gtv->chCTe = s.texto(u"chCTe"_s);
        // Components of a GTV-e carry its number first, so the second one of the first GTV-e is
        // "infGTVeComp001002". The amount is their end key: a component without vComp ends the
        // list, whatever else it says.
        lista(u"infGTVeComp"_s, {g}, u"vComp"_s, [&](const SecaoIni &c, int) {
            auto *comp = gtv->Comp.New();
            comp->tpComp = c.codigo(StrToTpComp, u"tpComp"_s, u"0"_s);
            comp->vComp = c.moeda(u"vComp"_s);
            comp->xComp = c.texto(u"xComp"_s);
        });
    });
    m.detGTV.qCarga = secao(u"detGTV"_s).real(u"qCarga"_s);
    // The value, and not the kind, ends this list. A species with just tpEspecie is no item, since
    // that code would otherwise default to "0" and say nothing about its presence.
    lista(u"infEspecie"_s, {}, u"vEspecie"_s, [&](const SecaoIni &s, int) {
        auto *e = m.detGTV.infEspecie.New();
        e->tpEspecie = s.codigo(StrToEspecie, u"tpEspecie"_s, u"0"_s);
        e->vEspecie = s.moeda(u"vEspecie"_s);
        e->tpNumerario = s.codigo(StrToTpNumerario, u"tpNumerario"_s, u"0"_s);
        e->xMoedaEstr = s.texto(u"xMoedaEstr"_s);
    });
    lista(u"infVeiculo"_s, {}, u"placa"_s, [&](const SecaoIni &s, int) {
        auto *v = m.detGTV.infVeiculo.New();
        v->placa = s.texto(u"placa"_s);
        v->UF = s.texto(u"UF"_s);
        v->RNTRC = s.texto(u"RNTRC"_s);
    });
    if (!simplificado())
        lerSubstituicao(n.infCteSub);
}

void LeitorCTeIni::lerFechamento()
{
    // The key of the complemented CT-e has two names. The same function serves the end test and
    // the reading, so that both look at one key; "chCte" is preferred when present.
    const auto complementado = [](const SecaoIni &s) { return s.tem(u"chCte"_s) ? u"chCte"_s : u"chave"_s; };
    // The single complement goes to m.infCteComp, while the walk below collects its sections in
    // m.infCteComp10. Both use two-digit numbers.
    if (existe(u"infCteComp01"_s)) {
        const SecaoIni s = secao(u"infCteComp01"_s);
        m.infCteComp.chave = s.texto(complementado(s));
    }
    percorrer(
        u"InfCteComp"_s, kLarguraDuas, [](int i) { return SecaoNumerada(u"InfCteComp"_s, i, kLarguraDuas); },
        [&](const SecaoIni &s, int) { return temItem(s.textoBruto(complementado(s), kFim)); },
        [&](const SecaoIni &s, int) { m.infCteComp10.New()->chCTe = s.texto(complementado(s)); });
    const SecaoIni anu = secao(u"infCteAnu"_s);
    if (!anu.texto(u"chCte"_s).isEmpty()) {
        m.infCteAnu.chCTe = anu.texto(u"chCte"_s);
        m.infCteAnu.dEmi = anu.dataHora(u"dEmi"_s);
    }
    // The two-digit section of each position, else the three-digit one of texts written before.
    const auto autorizado = [&](int i) {
        const QString curto = SecaoNumerada(u"autXML"_s, i, kLarguraDuas);
        return existe(curto) ? curto : SecaoNumerada(u"autXML"_s, i);
    };
    percorrer(
        u"autXML"_s, kLarguraDuas, autorizado,
        [](const SecaoIni &s, int) { return temItem(s.textoBruto(u"CNPJCPF"_s, kFim)); },
        [&](const SecaoIni &s, int) { m.autXML.New()->CNPJCPF = s.texto(u"CNPJCPF"_s); });
    const SecaoIni resp = secao(u"infRespTec"_s);
    if (resp.existe()) {
        m.infRespTec.CNPJ = resp.texto(u"CNPJ"_s);
        m.infRespTec.xContato = resp.texto(u"xContato"_s);
        m.infRespTec.email = resp.texto(u"email"_s);
        m.infRespTec.fone = resp.texto(u"fone"_s);
    }
    const SecaoIni s = secao(u"procCTe"_s);
    // Without the section the model's protocol is left as it was; this has to remain the last
    // group of the method, as the return would skip whatever followed.
    if (!s.existe())
        return;
    TProcCTe &p = m.procCTe;
    p.tpAmb = s.codigo(dfe::StrToTipoAmbiente, u"tpAmb"_s, QString());
    p.verAplic = s.texto(u"verAplic"_s);
    p.chCTe = s.texto(u"chCTe"_s);
    const QString recebido = s.texto(u"dhRecbto"_s).trimmed();
    // Converted by hand because an unreadable date of receipt must not stop the reading here, as
    // s.dataHora would. It becomes a null QDateTime, and so does a blank one.
    const std::optional<QDateTime> lido = DataHoraIni(recebido);
    p.dhRecbto = lido ? *lido : QDateTime();
    p.nProt = s.texto(u"nProt"_s);
    p.digVal = s.texto(u"digVal"_s);
    p.cStat = s.inteiro(u"cStat"_s, 0);
    p.xMotivo = s.texto(u"xMotivo"_s);
}

QString gerarXmlPeloEscritor(TCTe &cte)
{
    TCTeW w(cte);
    // A model code that makes no key is refused by the writer with a standard exception, which
    // the suite's callers, catching its own, would not show.
    try {
        // The text of Gerador is taken after this call, which fills it. Of the exceptions just
        // std::invalid_argument is translated, with its message kept; others pass through
        // unchanged.
        w.GerarXml();
    } catch (const std::invalid_argument &e) {
        throw base::Error(QString::fromStdString(e.what()));
    }
    return w.Gerador.ArquivoFormatoXML;
}

std::optional<TModeloCTe> modeloDoTexto(const TCTe &c)
{
    // Model 57 is shared by the ordinary and the simplified CT-e, so the document's kind has to
    // tell them apart. Another number, such as 55, gives no model; that does not undo the reading,
    // and the caller sees an empty ModeloDF.
    switch (c.ide.modelo) {
    case 57: return ModeloDoCTe(c) == moCTeSimp ? moCTeSimp : moCTe;
    case 64: return moGTVe;
    case 67: return moCTeOS;
    default: return std::nullopt;
    }
}

TResultadoCTeIni lerCTeIni(const base::IniFile &ini, TCTe &CTe, const TLeituraCTeIni &leitura)
{
    // The reading starts from a copy of what the caller passed, not from an empty model. Groups
    // whose gate key is blank therefore keep the earlier values, so a caller that wants the text
    // alone must hand in a fresh model.
    TCTe lido = CTe;
    LeitorCTeIni(ini, lido, leitura).ler();
    // The handover comes before the XML is generated. If the generator throws, the caller gets no
    // result, but CTe already holds the text that was read.
    CTe = lido;
    TResultadoCTeIni r;
    r.ModeloDF = modeloDoTexto(CTe);
    // A generator supplied by the caller takes the place of the suite's writer and gets the
    // caller's model, not the working copy. Its exceptions are not translated here.
    r.XML = leitura.GerarXML ? leitura.GerarXML(CTe) : gerarXmlPeloEscritor(CTe);
    return r;
}

} // namespace

// Takes from the configuration the three values that stand in for keys missing from the text.
// GerarXML is not set here; a caller that needs its own generator assigns it to the result.
TLeituraCTeIni LeituraCTeIni(const TConfiguracoesCTe &Configuracoes)
{
    TLeituraCTeIni leitura;
    leitura.VersaoDF = Configuracoes.Geral().VersaoDF;
    leitura.FormaEmissaoCodigo = Configuracoes.Geral().FormaEmissaoCodigo();
    leitura.Ambiente = Configuracoes.WebServices().Ambiente;
    return leitura;
}

// For ini text already in memory. It differs from LerArquivoIni in how the ini is opened and in
// nothing else; a failure to open comes before the model is touched.
TResultadoCTeIni LerArqIni(const QString &AIniString, TCTe &CTe, const TLeituraCTeIni &leitura)
{
    return lerCTeIni(AbrirTextoIni(AIniString), CTe, leitura);
}

TResultadoCTeIni LerArquivoIni(const QString &Caminho, TCTe &CTe, const TLeituraCTeIni &leitura)
{
    return lerCTeIni(AbrirArquivoIni(Caminho), CTe, leitura);
}

} // namespace cte
