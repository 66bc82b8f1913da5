// The CF-e cancellation reader.
#include "documents/model/CFeCancR.h"

#include "documents/model/CFeR.h"
#include "documents/dfe/CamposXML.h"
#include "documents/dfe/ValorCampo.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

bool TCFeCancR::LerXml()
{
    CFeCanc.Clear();
    Leitor.Grupo = Leitor.Arquivo;
    lerInfCFe();
    lerIde();
    lerEmit();
    if (!Leitor.rExtrai(1, u"dest"_s).isEmpty())
        CFeCanc.Dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    if (!Leitor.rExtrai(1, u"total"_s).isEmpty())
        CFeCanc.Total.vCFe = LerMoeda(Leitor, u"vCFe"_s);
    if (!Leitor.rExtrai(1, u"infAdic"_s).isEmpty())
        LerObsFiscoCFe(Leitor, 2, CFeCanc.InfAdic.obsFisco);
    LerAssinaturaCFe(Leitor, CFeCanc.signature);
    return true;
}

void TCFeCancR::lerInfCFe()
{
    if (Leitor.rExtrai(1, u"infCFe"_s).isEmpty())
        return;
    cfecanc::TInfCFe &inf = CFeCanc.infCFe;
    // The model keeps the bare key; the prefix belongs to the document's identifier only.
    inf.ID = Leitor.rAtributo(u"Id="_s).toUpper().remove(u"CFE"_s);
    QString versao;
    inf.versao = NumeroDeTexto(Leitor.rAtributo(u"versao="_s), versao) ? versao.toDouble() : 0.0;
    inf.chCanc = Leitor.rAtributo(u"chCanc="_s);
    // The cancellation's own date and time come before ide, whose fields have the same names.
    const QString grupo = Leitor.Grupo;
    const qsizetype ide = grupo.indexOf(u"<ide"_s);
    Leitor.Grupo = ide < 0 ? grupo : grupo.left(ide);
    inf.setDEmi(Leitor.rCampo(tcDatCFe, u"dEmi"_s).toDate());
    inf.setHEmi(Leitor.rCampo(tcHorCFe, u"hEmi"_s).toTime());
    Leitor.Grupo = grupo;
}

void TCFeCancR::lerIde()
{
    if (Leitor.rExtrai(1, u"ide"_s).isEmpty())
        return;
    cfecanc::Tide &ide = CFeCanc.ide;
    ide.cUF = LerInteiro(Leitor, u"cUF"_s);
    ide.cNF = LerInteiro(Leitor, u"cNF"_s);
    ide.modelo = LerInteiro(Leitor, u"mod"_s);
    ide.nserieSAT = LerInteiro(Leitor, u"nserieSAT"_s);
    ide.nCFe = LerInteiro(Leitor, u"nCFe"_s);
    ide.setDEmi(Leitor.rCampo(tcDatCFe, u"dEmi"_s).toDate());
    ide.setHEmi(Leitor.rCampo(tcHorCFe, u"hEmi"_s).toTime());
    ide.cDV = LerInteiro(Leitor, u"cDV"_s);
    ide.CNPJ = LerBruto(Leitor, u"CNPJ"_s);
    ide.signAC = LerTexto(Leitor, u"signAC"_s);
    ide.assinaturaQRCODE = LerTexto(Leitor, u"assinaturaQRCODE"_s);
    ide.numeroCaixa = LerInteiro(Leitor, u"numeroCaixa"_s);
}

void TCFeCancR::lerEmit()
{
    if (Leitor.rExtrai(1, u"emit"_s).isEmpty())
        return;
    cfecanc::TEmit &e = CFeCanc.Emit;
    e.CNPJ = Leitor.rCampoCNPJCPF();
    e.xNome = LerTexto(Leitor, u"xNome"_s);
    e.xFant = LerTexto(Leitor, u"xFant"_s);
    e.IE = LerTexto(Leitor, u"IE"_s);
    e.IM = LerTexto(Leitor, u"IM"_s);
    if (Leitor.rExtrai(2, u"enderEmit"_s).isEmpty())
        return;
    cfecanc::TenderEmit &end = e.EnderEmit;
    end.xLgr = LerTexto(Leitor, u"xLgr"_s);
    end.nro = LerTexto(Leitor, u"nro"_s);
    end.xCpl = LerTexto(Leitor, u"xCpl"_s);
    end.xBairro = LerTexto(Leitor, u"xBairro"_s);
    end.xMun = LerTexto(Leitor, u"xMun"_s);
    end.CEP = LerInteiro(Leitor, u"CEP"_s);
}

} // namespace docfiscal
