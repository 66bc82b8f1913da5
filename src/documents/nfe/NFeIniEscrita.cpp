// Writing the document model as the NF-e INI exchange text. The text must read back to the same
// document: every key the reader takes is written, lists are numbered without gaps (the reader
// stops at the first missing number), and numbers and dates have one form on every machine.
#include "documents/nfe/NFeIni.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/model/SecaoIni.h"
#include "documents/dfe/ValorCampo.h"

#include <QRegularExpression>

using namespace dfe;

namespace nfe {

using namespace docfiscal;
using namespace Qt::StringLiterals;
using base::Currency;

namespace {

class EscritorIni {
public:
    void secao(const QString &nome) { m_texto += u'[' + nome + u"]\r\n"_s; }
    void secao(const QString &nome, int i, int n = -1, int largura = 3)
    {
        secao(n < 0 ? SecaoNumerada(nome, i) : SecaoNumerada(SecaoNumerada(nome, i), n, largura));
    }
    // A line break would end the value (the reader splits lines after decoding escapes): it is
    // written as "|", as the XML writer writes it.
    void texto(const QString &chave, const QString &valor)
    {
        static const QRegularExpression quebra(u"\r\n|\r|\n"_s);
        m_texto += chave + u'=' + EscaparValorIni(QString(valor).replace(quebra, u"|"_s)) + u"\r\n"_s;
    }
    void inteiro(const QString &chave, int valor) { texto(chave, QString::number(valor)); }
    // Decimal comma, no thousands separator, no trailing zeros.
    void decimal(const QString &chave, const Currency &valor) { texto(chave, valor.toString().replace(u'.', u',')); }
    void real(const QString &chave, double valor) { texto(chave, QString::number(valor, 'g', 15).replace(u'.', u',')); }
    // "0" is no date.
    void data(const QString &chave, const QDateTime &valor)
    {
        texto(chave, semData(valor) ? u"0"_s : valor.date().toString(u"dd/MM/yyyy"_s));
    }
    void dataHora(const QString &chave, const QDateTime &valor)
    {
        texto(chave, !valor.isValid() || (semData(valor) && valor.time() == QTime(0, 0))
                         ? u"0"_s
                         : valor.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    }
    const QString &resultado() const { return m_texto; }

private:
    static bool semData(const QDateTime &valor) { return !valor.isValid() || EhDataNula(valor.date()); }
    QString m_texto;
};

class GeradorNFeIni {
public:
    explicit GeradorNFeIni(const TNFe &nfe) : m_nfe(nfe) {}

    QString gerar()
    {
        gerarIde();
        gerarNFref();
        gerarEmit();
        gerarAvulsa();
        gerarDest();
        gerarLocal(u"Retirada"_s, m_nfe.Retirada);
        gerarLocal(u"Entrega"_s, m_nfe.Entrega);
        for (int n = 0; n < m_nfe.Det.Count(); ++n)
            gerarItem(n + 1, m_nfe.Det[n]);
        gerarTotal();
        gerarTransp();
        gerarCobrPag();
        gerarInfAdic();
        gerarFechamento();
        return m_ini.resultado();
    }

private:
    void gerarIde();
    void gerarNFref();
    void gerarEndereco(const TEndereco &e);
    void gerarEmit();
    void gerarAvulsa();
    void gerarDest();
    void gerarLocal(const QString &nome, const TLocal &l);
    void gerarItem(int i, const TDetCollectionItem &det);
    void gerarListasProduto(int i, const TProd &p);
    void gerarComb(int i, const TComb &c);
    void gerarICMS(int i, const TICMS &c);
    void gerarImpostos(int i, const TImposto &imp);
    void gerarTotal();
    void gerarTransp();
    void gerarCobrPag();
    void gerarInfAdic();
    void gerarFechamento();

    const TNFe &m_nfe;
    EscritorIni m_ini;
};

void GeradorNFeIni::gerarIde()
{
    m_ini.secao(u"infNFe"_s);
    m_ini.real(u"Versao"_s, m_nfe.infNFe.Versao);
    m_ini.texto(u"ID"_s, m_nfe.infNFe.ID);
    const TIde &ide = m_nfe.Ide;
    m_ini.secao(u"Identificacao"_s);
    m_ini.inteiro(u"cUF"_s, ide.cUF);
    m_ini.inteiro(u"cNF"_s, ide.cNF);
    m_ini.texto(u"natOp"_s, ide.natOp);
    m_ini.texto(u"indPag"_s, IndicadorPagamentoToStr(ide.indPag));
    m_ini.inteiro(u"Modelo"_s, ide.modelo);
    m_ini.inteiro(u"Serie"_s, ide.serie);
    m_ini.inteiro(u"nNF"_s, ide.nNF);
    m_ini.dataHora(u"dhEmi"_s, ide.dEmi);
    m_ini.dataHora(u"dhSaiEnt"_s, ide.dSaiEnt);
    // The exit time of layouts before 3.00, which the reader also takes.
    if (ide.hSaiEnt.isValid())
        m_ini.texto(u"hSaiEnt"_s, ide.hSaiEnt.time().toString(u"HH:mm:ss"_s));
    m_ini.texto(u"tpNF"_s, TipoNFeToStr(ide.tpNF));
    m_ini.texto(u"idDest"_s, DestinoOperacaoToStr(ide.idDest));
    m_ini.inteiro(u"cMunFG"_s, ide.cMunFG);
    m_ini.texto(u"tpAmb"_s, TipoAmbienteToStr(ide.tpAmb));
    m_ini.texto(u"tpImp"_s, TipoImpressaoToStr(ide.tpImp));
    m_ini.texto(u"tpemis"_s, TipoEmissaoToStr(ide.tpEmis));
    m_ini.texto(u"finNFe"_s, FinalidadeNFeToStr(ide.finNFe));
    m_ini.texto(u"indFinal"_s, ConsumidorFinalToStr(ide.indFinal));
    m_ini.texto(u"indPres"_s, PresencaCompradorToStr(ide.indPres));
    m_ini.texto(u"indIntermed"_s, IndIntermedToStr(ide.indIntermed));
    m_ini.texto(u"procEmi"_s, ProcessoEmissaoToStr(ide.procEmi));
    m_ini.texto(u"verProc"_s, ide.verProc);
    m_ini.dataHora(u"dhCont"_s, ide.dhCont);
    m_ini.texto(u"xJust"_s, ide.xJust);
}

void GeradorNFeIni::gerarNFref()
{
    // References without any identifying field are left out without leaving a gap in the numbers.
    int n = 0;
    for (int k = 0; k < m_nfe.Ide.NFref.Count(); ++k) {
        const TNFrefCollectionItem &r = m_nfe.Ide.NFref[k];
        const auto abrir = [&](const QString &tipo) {
            m_ini.secao(u"NFRef"_s, ++n);
            m_ini.texto(u"Tipo"_s, tipo);
        };
        if (!r.refNFe.trimmed().isEmpty()) {
            abrir(u"NFe"_s);
            m_ini.texto(u"refNFe"_s, r.refNFe);
        } else if (!r.refNFeSig.trimmed().isEmpty()) {
            abrir(u"NFe"_s);
            m_ini.texto(u"refNFeSig"_s, r.refNFeSig);
        } else if (!r.RefNF.CNPJ.trimmed().isEmpty()) {
            abrir(u"NF"_s);
            m_ini.inteiro(u"cUF"_s, r.RefNF.cUF);
            m_ini.texto(u"AAMM"_s, r.RefNF.AAMM);
            m_ini.texto(u"CNPJ"_s, r.RefNF.CNPJ);
            m_ini.inteiro(u"Modelo"_s, r.RefNF.modelo);
            m_ini.inteiro(u"Serie"_s, r.RefNF.serie);
            m_ini.inteiro(u"nNF"_s, r.RefNF.nNF);
        } else if (!r.RefNFP.CNPJCPF.trimmed().isEmpty()) {
            abrir(u"NFP"_s);
            m_ini.inteiro(u"cUF"_s, r.RefNFP.cUF);
            m_ini.texto(u"AAMM"_s, r.RefNFP.AAMM);
            m_ini.texto(u"CNPJ"_s, r.RefNFP.CNPJCPF);
            m_ini.texto(u"IE"_s, r.RefNFP.IE);
            m_ini.texto(u"Modelo"_s, r.RefNFP.modelo);
            m_ini.inteiro(u"Serie"_s, r.RefNFP.serie);
            m_ini.inteiro(u"nNF"_s, r.RefNFP.nNF);
        } else if (!r.refCTe.trimmed().isEmpty()) {
            abrir(u"CTe"_s);
            m_ini.texto(u"refCTe"_s, r.refCTe);
        } else if (!r.RefECF.nCOO.trimmed().isEmpty()) {
            abrir(u"ECF"_s);
            m_ini.texto(u"mod"_s, ECFModRefToStr(r.RefECF.modelo));
            m_ini.texto(u"nECF"_s, r.RefECF.nECF);
            m_ini.texto(u"nCOO"_s, r.RefECF.nCOO);
        }
    }
}

void GeradorNFeIni::gerarEndereco(const TEndereco &e)
{
    m_ini.texto(u"xLgr"_s, e.xLgr);
    m_ini.texto(u"nro"_s, e.nro);
    m_ini.texto(u"xCpl"_s, e.xCpl);
    m_ini.texto(u"xBairro"_s, e.xBairro);
    m_ini.inteiro(u"cMun"_s, e.cMun);
    m_ini.texto(u"xMun"_s, e.xMun);
    m_ini.texto(u"UF"_s, e.UF);
    m_ini.inteiro(u"CEP"_s, e.CEP);
    m_ini.inteiro(u"cPais"_s, e.cPais);
    m_ini.texto(u"xPais"_s, e.xPais);
    m_ini.texto(u"Fone"_s, e.fone);
}

void GeradorNFeIni::gerarEmit()
{
    const TEmit &e = m_nfe.Emit;
    m_ini.secao(u"Emitente"_s);
    m_ini.texto(u"CNPJCPF"_s, e.CNPJCPF);
    m_ini.texto(u"xNome"_s, e.xNome);
    m_ini.texto(u"xFant"_s, e.xFant);
    m_ini.texto(u"IE"_s, e.IE);
    m_ini.texto(u"IEST"_s, e.IEST);
    m_ini.texto(u"IM"_s, e.IM);
    m_ini.texto(u"CNAE"_s, e.CNAE);
    m_ini.texto(u"CRT"_s, CRTToStr(e.CRT));
    gerarEndereco(e.EnderEmit);
}

void GeradorNFeIni::gerarAvulsa()
{
    const TAvulsa &a = m_nfe.Avulsa;
    if (a.CNPJ.isEmpty())
        return;
    m_ini.secao(u"Avulsa"_s);
    m_ini.texto(u"CNPJ"_s, a.CNPJ);
    m_ini.texto(u"xOrgao"_s, a.xOrgao);
    m_ini.texto(u"matr"_s, a.matr);
    m_ini.texto(u"xAgente"_s, a.xAgente);
    m_ini.texto(u"fone"_s, a.fone);
    m_ini.texto(u"UF"_s, a.UF);
    m_ini.texto(u"nDAR"_s, a.nDAR);
    m_ini.data(u"dEmi"_s, a.dEmi);
    m_ini.decimal(u"vDAR"_s, a.vDAR);
    m_ini.texto(u"repEmi"_s, a.repEmi);
    m_ini.data(u"dPag"_s, a.dPag);
}

void GeradorNFeIni::gerarDest()
{
    const TDest &d = m_nfe.Dest;
    m_ini.secao(u"Destinatario"_s);
    if (!d.idEstrangeiro.isEmpty())
        m_ini.texto(u"idEstrangeiro"_s, d.idEstrangeiro);
    m_ini.texto(u"CNPJCPF"_s, d.CNPJCPF);
    m_ini.texto(u"xNome"_s, d.xNome);
    m_ini.texto(u"indIEDest"_s, IndIEDestToStr(d.indIEDest));
    m_ini.texto(u"IE"_s, d.IE);
    m_ini.texto(u"ISUF"_s, d.ISUF);
    m_ini.texto(u"IM"_s, d.IM);
    m_ini.texto(u"Email"_s, d.Email);
    gerarEndereco(d.EnderDest);
}

void GeradorNFeIni::gerarLocal(const QString &nome, const TLocal &l)
{
    // The reader takes the place by its street: a place is written when it has either.
    if (l.CNPJCPF.isEmpty() && l.xLgr.isEmpty())
        return;
    m_ini.secao(nome);
    m_ini.texto(u"CNPJCPF"_s, l.CNPJCPF);
    m_ini.texto(u"xNome"_s, l.xNome);
    m_ini.texto(u"xLgr"_s, l.xLgr);
    m_ini.texto(u"nro"_s, l.nro);
    m_ini.texto(u"xCpl"_s, l.xCpl);
    m_ini.texto(u"xBairro"_s, l.xBairro);
    m_ini.inteiro(u"cMun"_s, l.cMun);
    m_ini.texto(u"xMun"_s, l.xMun);
    m_ini.texto(u"UF"_s, l.UF);
    m_ini.inteiro(u"CEP"_s, l.CEP);
    m_ini.inteiro(u"cPais"_s, l.cPais);
    m_ini.texto(u"xPais"_s, l.xPais);
    m_ini.texto(u"Fone"_s, l.fone);
    m_ini.texto(u"Email"_s, l.Email);
    m_ini.texto(u"IE"_s, l.IE);
}

void GeradorNFeIni::gerarItem(int i, const TDetCollectionItem &det)
{
    const TProd &p = det.Prod;
    m_ini.secao(u"Produto"_s, i);
    m_ini.inteiro(u"nItem"_s, p.nItem);
    m_ini.texto(u"infAdProd"_s, det.infAdProd);
    m_ini.texto(u"cProd"_s, p.cProd);
    m_ini.texto(u"cEAN"_s, p.cEAN);
    m_ini.texto(u"cBarra"_s, p.cBarra);
    m_ini.texto(u"xProd"_s, p.xProd);
    m_ini.texto(u"NCM"_s, p.NCM);
    m_ini.texto(u"CEST"_s, p.CEST);
    m_ini.texto(u"indEscala"_s, IndEscalaToStr(p.indEscala));
    m_ini.texto(u"CNPJFab"_s, p.CNPJFab);
    m_ini.texto(u"cBenef"_s, p.cBenef);
    m_ini.texto(u"EXTIPI"_s, p.EXTIPI);
    m_ini.texto(u"CFOP"_s, p.CFOP);
    m_ini.texto(u"uCom"_s, p.uCom);
    m_ini.decimal(u"qCom"_s, p.qCom);
    m_ini.real(u"vUnCom"_s, p.vUnCom);
    m_ini.decimal(u"vProd"_s, p.vProd);
    m_ini.texto(u"cEANTrib"_s, p.cEANTrib);
    m_ini.texto(u"cBarraTrib"_s, p.cBarraTrib);
    m_ini.texto(u"uTrib"_s, p.uTrib);
    m_ini.decimal(u"qTrib"_s, p.qTrib);
    m_ini.real(u"vUnTrib"_s, p.vUnTrib);
    m_ini.decimal(u"vFrete"_s, p.vFrete);
    m_ini.decimal(u"vSeg"_s, p.vSeg);
    m_ini.decimal(u"vDesc"_s, p.vDesc);
    m_ini.decimal(u"vOutro"_s, p.vOutro);
    m_ini.texto(u"IndTot"_s, IndicadorTotalToStr(p.IndTot));
    m_ini.texto(u"xPed"_s, p.xPed);
    m_ini.texto(u"nItemPed"_s, p.nItemPed);
    m_ini.texto(u"nFCI"_s, p.nFCI);
    m_ini.texto(u"nRECOPI"_s, p.nRECOPI);
    m_ini.decimal(u"pDevol"_s, det.pDevol);
    m_ini.decimal(u"vIPIDevol"_s, det.vIPIDevol);
    m_ini.decimal(u"vTotTrib"_s, det.Imposto.vTotTrib);

    gerarListasProduto(i, p);
    if (det.pDevol > Currency()) {
        m_ini.secao(u"impostoDevol"_s, i);
        m_ini.decimal(u"pDevol"_s, det.pDevol);
        m_ini.decimal(u"vIPIDevol"_s, det.vIPIDevol);
    }
    const TveicProd &v = p.veicProd;
    if (!v.chassi.isEmpty()) {
        m_ini.secao(u"Veiculo"_s, i);
        m_ini.texto(u"tpOP"_s, TipoOperacaoToStr(v.tpOP));
        m_ini.texto(u"Chassi"_s, v.chassi);
        m_ini.texto(u"cCor"_s, v.cCor);
        m_ini.texto(u"xCor"_s, v.xCor);
        m_ini.texto(u"pot"_s, v.pot);
        m_ini.texto(u"Cilin"_s, v.Cilin);
        m_ini.texto(u"pesoL"_s, v.pesoL);
        m_ini.texto(u"pesoB"_s, v.pesoB);
        m_ini.texto(u"nSerie"_s, v.nSerie);
        m_ini.texto(u"tpComb"_s, v.tpComb);
        m_ini.texto(u"nMotor"_s, v.nMotor);
        m_ini.texto(u"CMT"_s, v.CMT);
        m_ini.texto(u"dist"_s, v.dist);
        m_ini.inteiro(u"anoMod"_s, v.anoMod);
        m_ini.inteiro(u"anoFab"_s, v.anoFab);
        m_ini.texto(u"tpPint"_s, v.tpPint);
        m_ini.inteiro(u"tpVeic"_s, v.tpVeic);
        m_ini.inteiro(u"espVeic"_s, v.espVeic);
        m_ini.texto(u"VIN"_s, v.VIN);
        m_ini.texto(u"condVeic"_s, CondicaoVeiculoToStr(v.condVeic));
        m_ini.texto(u"cMod"_s, v.cMod);
        m_ini.texto(u"cCorDENATRAN"_s, v.cCorDENATRAN);
        m_ini.inteiro(u"lota"_s, v.lota);
        m_ini.inteiro(u"tpRest"_s, v.tpRest);
    }
    // Every medicine with every key, whatever the layout: a medicine of a layout before 4.00 has
    // no ANVISA code and is found again by its batch.
    for (int n = 0; n < p.med.Count(); ++n) {
        const TmedCollectionItem &m = p.med[n];
        m_ini.secao(u"Medicamento"_s, i, n + 1);
        m_ini.texto(u"cProdANVISA"_s, m.cProdANVISA);
        m_ini.texto(u"xMotivoIsencao"_s, m.xMotivoIsencao);
        m_ini.texto(u"nLote"_s, m.nLote);
        m_ini.decimal(u"qLote"_s, m.qLote);
        m_ini.data(u"dFab"_s, m.dFab);
        m_ini.data(u"dVal"_s, m.dVal);
        m_ini.decimal(u"vPMC"_s, m.vPMC);
    }
    for (int n = 0; n < p.arma.Count(); ++n) {
        const TarmaCollectionItem &a = p.arma[n];
        m_ini.secao(u"Arma"_s, i, n + 1);
        m_ini.texto(u"tpArma"_s, TipoArmaToStr(a.tpArma));
        m_ini.texto(u"nSerie"_s, a.nSerie);
        m_ini.texto(u"nCano"_s, a.nCano);
        m_ini.texto(u"descr"_s, a.descr);
    }
    gerarComb(i, p.comb);
    for (int n = 0; n < p.CredPresumido.Count(); ++n) {
        const TCredPresumidoCollectionItem &c = p.CredPresumido[n];
        m_ini.secao(u"gCred"_s, i, n + 1, 1);
        m_ini.texto(u"cCredPresumido"_s, c.cCredPresumido);
        m_ini.real(u"pCredPresumido"_s, c.pCredPresumido);
        m_ini.real(u"vCredPresumido"_s, c.vCredPresumido);
    }
    gerarImpostos(i, det.Imposto);
    for (const auto &[nome, obs] : {std::pair{u"obsContItem"_s, &det.obsCont}, std::pair{u"obsFiscoItem"_s, &det.obsFisco}}) {
        if (obs->xTexto.isEmpty())
            continue;
        m_ini.secao(nome, i);
        m_ini.texto(u"xCampo"_s, obs->xCampo);
        m_ini.texto(u"xTexto"_s, obs->xTexto);
    }
}

void GeradorNFeIni::gerarListasProduto(int i, const TProd &p)
{
    for (int n = 0; n < p.NVE.Count() && !p.NVE[n].NVE.isEmpty(); ++n) {
        m_ini.secao(u"NVE"_s, i, n + 1);
        m_ini.texto(u"NVE"_s, p.NVE[n].NVE);
    }
    for (int n = 0; n < p.rastro.Count() && !p.rastro[n].nLote.isEmpty(); ++n) {
        const TRastroCollectionItem &r = p.rastro[n];
        m_ini.secao(u"Rastro"_s, i, n + 1);
        m_ini.texto(u"nLote"_s, r.nLote);
        m_ini.decimal(u"qLote"_s, r.qLote);
        m_ini.data(u"dFab"_s, r.dFab);
        m_ini.data(u"dVal"_s, r.dVal);
        m_ini.texto(u"cAgreg"_s, r.cAgreg);
    }
    for (int n = 0; n < p.DI.Count() && !p.DI[n].nDi.isEmpty(); ++n) {
        const TDICollectionItem &di = p.DI[n];
        m_ini.secao(u"DI"_s, i, n + 1);
        m_ini.texto(u"nDi"_s, di.nDi);
        m_ini.data(u"dDi"_s, di.dDi);
        m_ini.texto(u"xLocDesemb"_s, di.xLocDesemb);
        m_ini.texto(u"UFDesemb"_s, di.UFDesemb);
        m_ini.data(u"dDesemb"_s, di.dDesemb);
        m_ini.texto(u"cExportador"_s, di.cExportador);
        m_ini.texto(u"tpViaTransp"_s, TipoViaTranspToStr(di.tpViaTransp));
        m_ini.decimal(u"vAFRMM"_s, di.vAFRMM);
        m_ini.texto(u"tpIntermedio"_s, TipoIntermedioToStr(di.tpIntermedio));
        m_ini.texto(u"CNPJ"_s, di.CNPJ);
        m_ini.texto(u"UFTerceiro"_s, di.UFTerceiro);
        for (int a = 0; a < di.adi.Count(); ++a) {
            const TAdiCollectionItem &adi = di.adi[a];
            m_ini.secao(SecaoNumerada(SecaoNumerada(SecaoNumerada(u"LADI"_s, i), n + 1), a + 1));
            m_ini.inteiro(u"nAdicao"_s, adi.nAdicao);
            m_ini.inteiro(u"nSeqAdi"_s, adi.nSeqAdi);
            m_ini.texto(u"cFabricante"_s, adi.cFabricante);
            m_ini.decimal(u"vDescDI"_s, adi.vDescDI);
            m_ini.texto(u"nDraw"_s, adi.nDraw);
        }
    }
    // Every export detail that the reader can find, numbered without gaps.
    int n = 0;
    for (int k = 0; k < p.detExport.Count(); ++k) {
        const TdetExportCollectionItem &e = p.detExport[k];
        if (e.nDraw.isEmpty() && e.nRE.isEmpty() && e.chNFe.isEmpty())
            continue;
        m_ini.secao(u"detExport"_s, i, ++n);
        m_ini.texto(u"nDraw"_s, e.nDraw);
        m_ini.texto(u"nRe"_s, e.nRE);
        m_ini.texto(u"chNFe"_s, e.chNFe);
        m_ini.decimal(u"qExport"_s, e.qExport);
    }
}

void GeradorNFeIni::gerarComb(int i, const TComb &c)
{
    if (c.cProdANP <= 0)
        return;
    m_ini.secao(u"Combustivel"_s, i);
    m_ini.inteiro(u"cProdANP"_s, c.cProdANP);
    m_ini.decimal(u"pMixGN"_s, c.pMixGN);
    m_ini.texto(u"descANP"_s, c.descANP);
    m_ini.decimal(u"pGLP"_s, c.pGLP);
    m_ini.decimal(u"pGNn"_s, c.pGNn);
    m_ini.decimal(u"pGNi"_s, c.pGNi);
    m_ini.decimal(u"vPart"_s, c.vPart);
    m_ini.texto(u"CODIF"_s, c.CODIF);
    m_ini.decimal(u"qTemp"_s, c.qTemp);
    m_ini.texto(u"UFCons"_s, c.UFcons);
    m_ini.decimal(u"pBio"_s, c.pBio);
    for (int n = 0; n < c.origComb.Count(); ++n) {
        const TorigCombCollectionItem &o = c.origComb[n];
        m_ini.secao(u"origComb"_s, i, n + 1, 2);
        m_ini.texto(u"indImport"_s, IndImportToStr(o.indImport));
        m_ini.inteiro(u"cUFOrig"_s, o.cUFOrig);
        m_ini.decimal(u"pOrig"_s, o.pOrig);
    }
    m_ini.secao(u"CIDE"_s, i);
    m_ini.decimal(u"qBCprod"_s, c.CIDE.qBCProd);
    m_ini.decimal(u"vAliqProd"_s, c.CIDE.vAliqProd);
    m_ini.decimal(u"vCIDE"_s, c.CIDE.vCIDE);
    m_ini.secao(u"encerrante"_s, i);
    m_ini.inteiro(u"nBico"_s, c.encerrante.nBico);
    m_ini.inteiro(u"nBomba"_s, c.encerrante.nBomba);
    m_ini.inteiro(u"nTanque"_s, c.encerrante.nTanque);
    m_ini.decimal(u"vEncIni"_s, c.encerrante.vEncIni);
    m_ini.decimal(u"vEncFin"_s, c.encerrante.vEncFin);
    m_ini.secao(u"ICMSComb"_s, i);
    m_ini.decimal(u"vBCICMS"_s, c.ICMS.vBCICMS);
    m_ini.decimal(u"vICMS"_s, c.ICMS.vICMS);
    m_ini.decimal(u"vBCICMSST"_s, c.ICMS.vBCICMSST);
    m_ini.decimal(u"vICMSST"_s, c.ICMS.vICMSST);
    if (c.ICMSInter.vBCICMSSTDest > Currency()) {
        m_ini.secao(u"ICMSInter"_s, i);
        m_ini.decimal(u"vBCICMSSTDest"_s, c.ICMSInter.vBCICMSSTDest);
        m_ini.decimal(u"vICMSSTDest"_s, c.ICMSInter.vICMSSTDest);
    }
    if (c.ICMSCons.vBCICMSSTCons > Currency()) {
        m_ini.secao(u"ICMSCons"_s, i);
        m_ini.decimal(u"vBCICMSSTCons"_s, c.ICMSCons.vBCICMSSTCons);
        m_ini.decimal(u"vICMSSTCons"_s, c.ICMSCons.vICMSSTCons);
        m_ini.texto(u"UFCons"_s, c.ICMSCons.UFcons);
    }
}

void GeradorNFeIni::gerarICMS(int i, const TICMS &c)
{
    m_ini.secao(u"ICMS"_s, i);
    m_ini.texto(u"orig"_s, OrigemMercadoriaToStr(c.orig));
    m_ini.texto(u"CST"_s, CSTIcmsToStr(c.CST));
    m_ini.texto(u"CSOSN"_s, CSOSNIcmsToStr(c.CSOSN));
    m_ini.texto(u"modBC"_s, DeterminacaoBaseIcmsToStr(c.modBC));
    m_ini.decimal(u"pRedBC"_s, c.pRedBC);
    m_ini.texto(u"cBenefRBC"_s, c.cBenefRBC);
    m_ini.decimal(u"vBC"_s, c.vBC);
    m_ini.decimal(u"pICMS"_s, c.pICMS);
    m_ini.decimal(u"vICMS"_s, c.vICMS);
    m_ini.decimal(u"vBCFCP"_s, c.vBCFCP);
    m_ini.decimal(u"pFCP"_s, c.pFCP);
    m_ini.decimal(u"vFCP"_s, c.vFCP);
    m_ini.texto(u"modBCST"_s, DeterminacaoBaseIcmsSTToStr(c.modBCST));
    m_ini.decimal(u"pMVAST"_s, c.pMVAST);
    m_ini.decimal(u"pRedBCST"_s, c.pRedBCST);
    m_ini.decimal(u"vBCST"_s, c.vBCST);
    m_ini.decimal(u"pICMSST"_s, c.pICMSST);
    m_ini.decimal(u"vICMSST"_s, c.vICMSST);
    m_ini.decimal(u"vBCFCPST"_s, c.vBCFCPST);
    m_ini.decimal(u"pFCPST"_s, c.pFCPST);
    m_ini.decimal(u"vFCPST"_s, c.vFCPST);
    m_ini.texto(u"UFST"_s, c.UFST);
    m_ini.decimal(u"pBCOp"_s, c.pBCOp);
    m_ini.decimal(u"vBCSTRet"_s, c.vBCSTRet);
    m_ini.decimal(u"pST"_s, c.pST);
    m_ini.decimal(u"vICMSSTRet"_s, c.vICMSSTRet);
    m_ini.decimal(u"vBCFCPSTRet"_s, c.vBCFCPSTRet);
    m_ini.decimal(u"pFCPSTRet"_s, c.pFCPSTRet);
    m_ini.decimal(u"vFCPSTRet"_s, c.vFCPSTRet);
    m_ini.texto(u"motDesICMS"_s, MotivoDesoneracaoICMSToStr(c.motDesICMS));
    const std::pair<const char *, Currency> valores1[] = {
        {"pCredSN", c.pCredSN},       {"vCredICMSSN", c.vCredICMSSN}, {"vBCSTDest", c.vBCSTDest},
        {"vICMSSTDest", c.vICMSSTDest}, {"vICMSDeson", c.vICMSDeson}, {"vICMSOp", c.vICMSOp},
        {"pDif", c.pDif},             {"vICMSDif", c.vICMSDif},       {"pRedBCEfet", c.pRedBCEfet},
        {"vBCEfet", c.vBCEfet},       {"pICMSEfet", c.pICMSEfet},     {"vICMSEfet", c.vICMSEfet},
        {"vICMSSubstituto", c.vICMSSubstituto}, {"vICMSSTDeson", c.vICMSSTDeson}};
    for (const auto &[nome, valor] : valores1)
        m_ini.decimal(QString::fromLatin1(nome), valor);
    m_ini.texto(u"motDesICMSST"_s, MotivoDesoneracaoICMSToStr(c.motDesICMSST));
    const std::pair<const char *, Currency> valores2[] = {
        {"pFCPDif", c.pFCPDif},           {"vFCPDif", c.vFCPDif},           {"vFCPEfet", c.vFCPEfet},
        {"adRemICMS", c.adRemICMS},       {"vICMSMono", c.vICMSMono},       {"adRemICMSReten", c.adRemICMSReten},
        {"vICMSMonoReten", c.vICMSMonoReten}, {"vICMSMonoDif", c.vICMSMonoDif}, {"adRemICMSRet", c.adRemICMSRet},
        {"vICMSMonoRet", c.vICMSMonoRet}, {"qBCMono", c.qBCMono},           {"qBCMonoReten", c.qBCMonoReten},
        {"pRedAdRem", c.pRedAdRem}};
    for (const auto &[nome, valor] : valores2)
        m_ini.decimal(QString::fromLatin1(nome), valor);
    m_ini.texto(u"motRedAdRem"_s, MotRedAdRemToStr(c.motRedAdRem));
    m_ini.decimal(u"qBCMonoRet"_s, c.qBCMonoRet);
    m_ini.decimal(u"vICMSMonoOp"_s, c.vICMSMonoOp);
    m_ini.texto(u"indDeduzDeson"_s, IndicadorExToStr(c.indDeduzDeson));
}

void GeradorNFeIni::gerarImpostos(int i, const TImposto &imp)
{
    gerarICMS(i, imp.ICMS);
    const TICMSUFDest &d = imp.ICMSUFDest;
    m_ini.secao(u"ICMSUFDEST"_s, i);
    m_ini.decimal(u"vBCUFDest"_s, d.vBCUFDest);
    m_ini.decimal(u"vBCFCPUFDest"_s, d.vBCFCPUFDest);
    m_ini.decimal(u"pICMSUFDest"_s, d.pICMSUFDest);
    m_ini.decimal(u"pICMSInter"_s, d.pICMSInter);
    m_ini.decimal(u"pICMSInterPart"_s, d.pICMSInterPart);
    m_ini.decimal(u"vICMSUFDest"_s, d.vICMSUFDest);
    m_ini.decimal(u"vICMSUFRemet"_s, d.vICMSUFRemet);
    m_ini.decimal(u"pFCPUFDest"_s, d.pFCPUFDest);
    m_ini.decimal(u"vFCPUFDest"_s, d.vFCPUFDest);

    // Written whenever the model holds anything of the IPI, not only with its framing code.
    const TIPI &p = imp.IPI;
    const TIPI nenhum;
    if (!p.cEnq.isEmpty() || !p.clEnq.isEmpty() || !p.CNPJProd.isEmpty() || !p.cSelo.isEmpty() || p.qSelo != 0 ||
        p.CST != nenhum.CST || !p.vBC.isZero() || !p.qUnid.isZero() || !p.vUnid.isZero() || !p.pIPI.isZero() ||
        !p.vIPI.isZero()) {
        m_ini.secao(u"IPI"_s, i);
        m_ini.texto(u"CST"_s, CSTIpiToStr(p.CST));
        m_ini.texto(u"cEnq"_s, p.cEnq);
        m_ini.texto(u"clEnq"_s, p.clEnq);
        m_ini.texto(u"CNPJProd"_s, p.CNPJProd);
        m_ini.texto(u"cSelo"_s, p.cSelo);
        m_ini.inteiro(u"qSelo"_s, p.qSelo);
        m_ini.decimal(u"vBC"_s, p.vBC);
        m_ini.decimal(u"qUnid"_s, p.qUnid);
        m_ini.decimal(u"vUnid"_s, p.vUnid);
        m_ini.decimal(u"pIPI"_s, p.pIPI);
        m_ini.decimal(u"vIPI"_s, p.vIPI);
    }
    const TII &ii = imp.II;
    if (!ii.vBc.isZero() || !ii.vDespAdu.isZero() || !ii.vII.isZero() || !ii.vIOF.isZero()) {
        m_ini.secao(u"II"_s, i);
        m_ini.decimal(u"vBc"_s, ii.vBc);
        m_ini.decimal(u"vDespAdu"_s, ii.vDespAdu);
        m_ini.decimal(u"vII"_s, ii.vII);
        m_ini.decimal(u"vIOF"_s, ii.vIOF);
    }
    // PIS and COFINS with every value whatever the situation code: a value of a code that does not
    // usually carry it would otherwise be lost.
    m_ini.secao(u"PIS"_s, i);
    m_ini.texto(u"CST"_s, CSTPisToStr(imp.PIS.CST));
    m_ini.decimal(u"vBC"_s, imp.PIS.vBC);
    m_ini.decimal(u"pPIS"_s, imp.PIS.pPIS);
    m_ini.decimal(u"qBCProd"_s, imp.PIS.qBCProd);
    m_ini.decimal(u"vAliqProd"_s, imp.PIS.vAliqProd);
    m_ini.decimal(u"vPIS"_s, imp.PIS.vPIS);
    const TPISST &ps = imp.PISST;
    if (!ps.vBc.isZero() || !ps.pPis.isZero() || !ps.qBCProd.isZero() || !ps.vAliqProd.isZero() || !ps.vPIS.isZero() ||
        ps.indSomaPISST != TPISST().indSomaPISST) {
        m_ini.secao(u"PISST"_s, i);
        m_ini.decimal(u"vBc"_s, ps.vBc);
        m_ini.decimal(u"pPis"_s, ps.pPis);
        m_ini.decimal(u"qBCProd"_s, ps.qBCProd);
        m_ini.decimal(u"vAliqProd"_s, ps.vAliqProd);
        m_ini.decimal(u"vPIS"_s, ps.vPIS);
        m_ini.texto(u"indSomaPISST"_s, IndSomaPISSTToStr(ps.indSomaPISST));
    }
    m_ini.secao(u"COFINS"_s, i);
    m_ini.texto(u"CST"_s, CSTCofinsToStr(imp.COFINS.CST));
    m_ini.decimal(u"vBC"_s, imp.COFINS.vBC);
    m_ini.decimal(u"pCOFINS"_s, imp.COFINS.pCOFINS);
    m_ini.decimal(u"qBCProd"_s, imp.COFINS.qBCProd);
    m_ini.decimal(u"vAliqProd"_s, imp.COFINS.vAliqProd);
    m_ini.decimal(u"vCOFINS"_s, imp.COFINS.vCOFINS);
    const TCOFINSST &cs = imp.COFINSST;
    if (!cs.vBC.isZero() || !cs.pCOFINS.isZero() || !cs.qBCProd.isZero() || !cs.vAliqProd.isZero() ||
        !cs.vCOFINS.isZero() || cs.indSomaCOFINSST != TCOFINSST().indSomaCOFINSST) {
        m_ini.secao(u"COFINSST"_s, i);
        m_ini.decimal(u"vBC"_s, cs.vBC);
        m_ini.decimal(u"pCOFINS"_s, cs.pCOFINS);
        m_ini.decimal(u"qBCProd"_s, cs.qBCProd);
        m_ini.decimal(u"vAliqProd"_s, cs.vAliqProd);
        m_ini.decimal(u"vCOFINS"_s, cs.vCOFINS);
        m_ini.texto(u"indSomaCOFINSST"_s, IndSomaCOFINSSTToStr(cs.indSomaCOFINSST));
    }
    const TISSQN &s = imp.ISSQN;
    if (s.vBC > Currency()) {
        m_ini.secao(u"ISSQN"_s, i);
        m_ini.decimal(u"vBC"_s, s.vBC);
        m_ini.decimal(u"vAliq"_s, s.vAliq);
        m_ini.decimal(u"vISSQN"_s, s.vISSQN);
        m_ini.inteiro(u"cMunFG"_s, s.cMunFG);
        m_ini.texto(u"cListServ"_s, s.cListServ);
        m_ini.texto(u"cSitTrib"_s, ISSQNcSitTribToStr(s.cSitTrib));
        m_ini.decimal(u"vDeducao"_s, s.vDeducao);
        m_ini.decimal(u"vOutro"_s, s.vOutro);
        m_ini.decimal(u"vDescIncond"_s, s.vDescIncond);
        m_ini.decimal(u"vDescCond"_s, s.vDescCond);
        m_ini.decimal(u"vISSRet"_s, s.vISSRet);
        m_ini.texto(u"indISS"_s, IndISSToStr(s.indISS));
        m_ini.texto(u"cServico"_s, s.cServico);
        m_ini.inteiro(u"cMun"_s, s.cMun);
        m_ini.inteiro(u"cPais"_s, s.cPais);
        m_ini.texto(u"nProcesso"_s, s.nProcesso);
        m_ini.texto(u"indIncentivo"_s, IndIncentivoToStr(s.indIncentivo));
    }
}

void GeradorNFeIni::gerarTotal()
{
    const TICMSTot &t = m_nfe.Total.ICMSTot;
    m_ini.secao(u"Total"_s);
    const std::pair<const char *, Currency> valores[] = {
        {"vBC", t.vBC},           {"vICMS", t.vICMS},           {"vICMSDeson", t.vICMSDeson},
        {"vFCP", t.vFCP},         {"vICMSUFDest", t.vICMSUFDest}, {"vICMSUFRemet", t.vICMSUFRemet},
        {"vFCPUFDest", t.vFCPUFDest}, {"vBCST", t.vBCST},       {"vST", t.vST},
        {"vFCPST", t.vFCPST},     {"vFCPSTRet", t.vFCPSTRet},   {"qBCMono", t.qBCMono},
        {"vICMSMono", t.vICMSMono}, {"qBCMonoReten", t.qBCMonoReten}, {"vICMSMonoReten", t.vICMSMonoReten},
        {"qBCMonoRet", t.qBCMonoRet}, {"vICMSMonoRet", t.vICMSMonoRet}, {"vProd", t.vProd},
        {"vFrete", t.vFrete},     {"vSeg", t.vSeg},             {"vDesc", t.vDesc},
        {"vII", t.vII},           {"vIPI", t.vIPI},             {"vIPIDevol", t.vIPIDevol},
        {"vPIS", t.vPIS},         {"vCOFINS", t.vCOFINS},       {"vOutro", t.vOutro},
        {"vNF", t.vNF},           {"vTotTrib", t.vTotTrib}};
    for (const auto &[nome, valor] : valores)
        m_ini.decimal(QString::fromLatin1(nome), valor);

    const TISSQNtot &q = m_nfe.Total.ISSQNtot;
    m_ini.secao(u"ISSQNtot"_s);
    m_ini.decimal(u"vServ"_s, q.vServ);
    m_ini.decimal(u"vBC"_s, q.vBC);
    m_ini.decimal(u"vISS"_s, q.vISS);
    m_ini.decimal(u"vPIS"_s, q.vPIS);
    m_ini.decimal(u"vCOFINS"_s, q.vCOFINS);
    m_ini.data(u"dCompet"_s, q.dCompet);
    m_ini.decimal(u"vDeducao"_s, q.vDeducao);
    m_ini.decimal(u"vOutro"_s, q.vOutro);
    m_ini.decimal(u"vDescIncond"_s, q.vDescIncond);
    m_ini.decimal(u"vDescCond"_s, q.vDescCond);
    m_ini.decimal(u"vISSRet"_s, q.vISSRet);
    m_ini.texto(u"cRegTrib"_s, RegTribISSQNToStr(q.cRegTrib));

    const TretTrib &r = m_nfe.Total.retTrib;
    m_ini.secao(u"retTrib"_s);
    m_ini.decimal(u"vRetPIS"_s, r.vRetPIS);
    m_ini.decimal(u"vRetCOFINS"_s, r.vRetCOFINS);
    m_ini.decimal(u"vRetCSLL"_s, r.vRetCSLL);
    m_ini.decimal(u"vBCIRRF"_s, r.vBCIRRF);
    m_ini.decimal(u"vIRRF"_s, r.vIRRF);
    m_ini.decimal(u"vBCRetPrev"_s, r.vBCRetPrev);
    m_ini.decimal(u"vRetPrev"_s, r.vRetPrev);
}

void GeradorNFeIni::gerarTransp()
{
    const TTransp &t = m_nfe.Transp;
    m_ini.secao(u"Transportador"_s);
    m_ini.texto(u"modFrete"_s, ModalidadeFreteToStr(t.modFrete));
    m_ini.texto(u"CNPJCPF"_s, t.Transporta.CNPJCPF);
    m_ini.texto(u"xNome"_s, t.Transporta.xNome);
    m_ini.texto(u"IE"_s, t.Transporta.IE);
    m_ini.texto(u"xEnder"_s, t.Transporta.xEnder);
    m_ini.texto(u"xMun"_s, t.Transporta.xMun);
    m_ini.texto(u"UF"_s, t.Transporta.UF);
    m_ini.decimal(u"vServ"_s, t.retTransp.vServ);
    m_ini.decimal(u"vBCRet"_s, t.retTransp.vBCRet);
    m_ini.decimal(u"pICMSRet"_s, t.retTransp.pICMSRet);
    m_ini.decimal(u"vICMSRet"_s, t.retTransp.vICMSRet);
    m_ini.texto(u"CFOP"_s, t.retTransp.CFOP);
    m_ini.inteiro(u"cMunFG"_s, t.retTransp.cMunFG);
    m_ini.texto(u"Placa"_s, t.veicTransp.placa);
    m_ini.texto(u"UFPlaca"_s, t.veicTransp.UF);
    m_ini.texto(u"RNTC"_s, t.veicTransp.RNTC);
    m_ini.texto(u"vagao"_s, t.vagao);
    m_ini.texto(u"balsa"_s, t.balsa);
    for (int n = 0; n < m_nfe.autXML.Count(); ++n) {
        m_ini.secao(SecaoNumerada(u"autXML"_s, n + 1, 2));
        m_ini.texto(u"CNPJCPF"_s, m_nfe.autXML[n].CNPJCPF);
    }
    for (int n = 0; n < t.Reboque.Count(); ++n) {
        m_ini.secao(u"Reboque"_s, n + 1);
        m_ini.texto(u"placa"_s, t.Reboque[n].placa);
        m_ini.texto(u"UF"_s, t.Reboque[n].UF);
        m_ini.texto(u"RNTC"_s, t.Reboque[n].RNTC);
    }
    for (int n = 0; n < t.Vol.Count(); ++n) {
        const TVolCollectionItem &v = t.Vol[n];
        m_ini.secao(u"Volume"_s, n + 1);
        m_ini.inteiro(u"qVol"_s, v.qVol);
        m_ini.texto(u"esp"_s, v.esp);
        m_ini.texto(u"marca"_s, v.marca);
        m_ini.texto(u"nVol"_s, v.nVol);
        m_ini.decimal(u"pesoL"_s, v.pesoL);
        m_ini.decimal(u"pesoB"_s, v.pesoB);
        for (int l = 0; l < v.Lacres.Count(); ++l) {
            m_ini.secao(u"Lacre"_s, n + 1, l + 1);
            m_ini.texto(u"nLacre"_s, v.Lacres[l].nLacre);
        }
    }
}

void GeradorNFeIni::gerarCobrPag()
{
    const TFat &f = m_nfe.Cobr.Fat;
    m_ini.secao(u"Fatura"_s);
    m_ini.texto(u"nFat"_s, f.nFat);
    m_ini.decimal(u"vOrig"_s, f.vOrig);
    m_ini.decimal(u"vDesc"_s, f.vDesc);
    m_ini.decimal(u"vLiq"_s, f.vLiq);
    for (int n = 0; n < m_nfe.Cobr.Dup.Count(); ++n) {
        const TDupCollectionItem &d = m_nfe.Cobr.Dup[n];
        m_ini.secao(u"Duplicata"_s, n + 1);
        m_ini.texto(u"nDup"_s, d.nDup);
        m_ini.data(u"dVenc"_s, d.dVenc);
        m_ini.decimal(u"vDup"_s, d.vDup);
    }
    for (int n = 0; n < m_nfe.pag.Count(); ++n) {
        const TpagCollectionItem &p = m_nfe.pag[n];
        m_ini.secao(u"pag"_s, n + 1);
        m_ini.texto(u"tPag"_s, FormaPagamentoToStr(p.tPag));
        m_ini.texto(u"xPag"_s, p.xPag);
        m_ini.decimal(u"vPag"_s, p.vPag);
        m_ini.data(u"dPag"_s, p.dPag);
        m_ini.texto(u"CNPJPag"_s, p.CNPJPag);
        m_ini.texto(u"UFPag"_s, p.UFPag);
        m_ini.texto(u"indPag"_s, IndicadorPagamentoToStr(p.indPag));
        m_ini.texto(u"tpIntegra"_s, TpIntegraToStr(p.tpIntegra));
        m_ini.texto(u"CNPJ"_s, p.CNPJ);
        m_ini.texto(u"tBand"_s, BandeiraCartaoToStr(p.tBand));
        m_ini.texto(u"cAut"_s, p.cAut);
        m_ini.texto(u"CNPJReceb"_s, p.CNPJReceb);
        m_ini.texto(u"idTermPag"_s, p.idTermPag);
        if (n == m_nfe.pag.Count() - 1)
            m_ini.decimal(u"vTroco"_s, m_nfe.pag.vTroco);
    }
    m_ini.secao(u"infIntermed"_s);
    m_ini.texto(u"CNPJ"_s, m_nfe.infIntermed.CNPJ);
    m_ini.texto(u"idCadIntTran"_s, m_nfe.infIntermed.idCadIntTran);
}

void GeradorNFeIni::gerarInfAdic()
{
    const TInfAdic &a = m_nfe.InfAdic;
    m_ini.secao(u"DadosAdicionais"_s);
    m_ini.texto(u"infAdFisco"_s, a.infAdFisco);
    m_ini.texto(u"infCpl"_s, a.infCpl);
    for (int n = 0; n < a.obsCont.Count(); ++n) {
        m_ini.secao(u"InfAdic"_s, n + 1);
        m_ini.texto(u"xCampo"_s, a.obsCont[n].xCampo);
        m_ini.texto(u"xTexto"_s, a.obsCont[n].xTexto);
    }
    for (int n = 0; n < a.obsFisco.Count(); ++n) {
        m_ini.secao(u"ObsFisco"_s, n + 1);
        m_ini.texto(u"xCampo"_s, a.obsFisco[n].xCampo);
        m_ini.texto(u"xTexto"_s, a.obsFisco[n].xTexto);
    }
    for (int n = 0; n < a.procRef.Count(); ++n) {
        m_ini.secao(u"procRef"_s, n + 1);
        m_ini.texto(u"nProc"_s, a.procRef[n].nProc);
        m_ini.texto(u"indProc"_s, IndicadorProcessoToStr(a.procRef[n].indProc));
        m_ini.texto(u"tpAto"_s, TpAtoToStr(a.procRef[n].tpAto));
    }
}

void GeradorNFeIni::gerarFechamento()
{
    const TExporta &e = m_nfe.exporta;
    if (!e.UFembarq.isEmpty() || !e.UFSaidaPais.isEmpty()) {
        m_ini.secao(u"Exporta"_s);
        m_ini.texto(u"UFembarq"_s, e.UFembarq);
        m_ini.texto(u"xLocEmbarq"_s, e.xLocEmbarq);
        m_ini.texto(u"UFSaidaPais"_s, e.UFSaidaPais);
        m_ini.texto(u"xLocExporta"_s, e.xLocExporta);
        m_ini.texto(u"xLocDespacho"_s, e.xLocDespacho);
    }
    const TCompra &c = m_nfe.compra;
    if (!c.xNEmp.isEmpty() || !c.xPed.isEmpty() || !c.xCont.isEmpty()) {
        m_ini.secao(u"Compra"_s);
        m_ini.texto(u"xNEmp"_s, c.xNEmp);
        m_ini.texto(u"xPed"_s, c.xPed);
        m_ini.texto(u"xCont"_s, c.xCont);
    }
    const TCana &k = m_nfe.cana;
    m_ini.secao(u"cana"_s);
    m_ini.texto(u"safra"_s, k.safra);
    m_ini.texto(u"ref"_s, k.ref);
    m_ini.real(u"qTotMes"_s, k.qTotMes);
    m_ini.real(u"qTotAnt"_s, k.qTotAnt);
    m_ini.real(u"qTotGer"_s, k.qTotGer);
    m_ini.decimal(u"vFor"_s, k.vFor);
    m_ini.decimal(u"vTotDed"_s, k.vTotDed);
    m_ini.decimal(u"vLiqFor"_s, k.vLiqFor);
    for (int n = 0; n < k.fordia.Count(); ++n) {
        m_ini.secao(u"forDia"_s, n + 1);
        m_ini.inteiro(u"dia"_s, k.fordia[n].dia);
        m_ini.decimal(u"qtde"_s, k.fordia[n].qtde);
    }
    for (int n = 0; n < k.deduc.Count(); ++n) {
        m_ini.secao(u"deduc"_s, n + 1);
        m_ini.texto(u"xDed"_s, k.deduc[n].xDed);
        m_ini.decimal(u"vDed"_s, k.deduc[n].vDed);
    }
    m_ini.secao(u"infNFeSupl"_s);
    m_ini.texto(u"qrCode"_s, m_nfe.infNFeSupl.qrCode);
    m_ini.texto(u"urlChave"_s, m_nfe.infNFeSupl.urlChave);
    m_ini.secao(u"infRespTec"_s);
    m_ini.texto(u"CNPJ"_s, m_nfe.infRespTec.CNPJ);
    m_ini.texto(u"xContato"_s, m_nfe.infRespTec.xContato);
    m_ini.texto(u"email"_s, m_nfe.infRespTec.email);
    m_ini.texto(u"fone"_s, m_nfe.infRespTec.fone);
    const Tagropecuario &agro = m_nfe.agropecuario;
    if (!agro.defensivo.nReceituario.trimmed().isEmpty()) {
        m_ini.secao(u"defensivo"_s);
        m_ini.texto(u"nReceituario"_s, agro.defensivo.nReceituario);
        m_ini.texto(u"CPFRespTec"_s, agro.defensivo.CPFRespTec);
    }
    if (agro.guiaTransito.tpGuia != tpgNenhum) {
        m_ini.secao(u"guiaTransito"_s);
        m_ini.texto(u"UFGuia"_s, agro.guiaTransito.UFGuia);
        m_ini.texto(u"tpGuia"_s, TpGuiaToStr(agro.guiaTransito.tpGuia));
        m_ini.texto(u"serieGuia"_s, agro.guiaTransito.serieGuia);
        m_ini.texto(u"nGuia"_s, agro.guiaTransito.nGuia);
    }
    const TProcNFe &p = m_nfe.procNFe;
    m_ini.secao(u"procNFe"_s);
    m_ini.texto(u"tpAmb"_s, TipoAmbienteToStr(p.tpAmb));
    m_ini.texto(u"verAplic"_s, p.verAplic);
    m_ini.texto(u"chNFe"_s, p.chNFe);
    m_ini.dataHora(u"dhRecbto"_s, p.dhRecbto);
    m_ini.texto(u"nProt"_s, p.nProt);
    m_ini.texto(u"digVal"_s, p.digVal);
    m_ini.inteiro(u"cStat"_s, p.cStat);
    m_ini.texto(u"xMotivo"_s, p.xMotivo);
}

} // namespace

QString GerarTextoNFeIni(const TNFe &nfe)
{
    return GeradorNFeIni(nfe).gerar();
}

} // namespace nfe
