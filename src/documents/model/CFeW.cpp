// The CF-e writer: the document frame, identification, parties, totals, payments, additional
// information and signature. The items are in CFeWItem.cpp.
#include "documents/model/CFeW.h"

#include "documents/model/CFeCampos.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/CFeCodigos.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

#include <algorithm>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// Turns a TCFe into CF-e XML by pushing groups and fields, in document order, into one shared
// field writer, Gerador. GerarXml fixes the mode first, because completo() reads it in almost
// every group to choose between the application form and the full document. Each group method
// opens its element, hands a field table and a part of the model to wCampos, and closes the
// element; gerarInfCFe alone leaves its element open for GerarXml to close. Problems gather as
// alerts in the writer and decide GerarXml's result. The model is held by reference, and some of
// its values are set while writing.
const QString kMaximo = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;

// Two decimals with a point in any locale, so a layout of 0.1 is written "0.10".
QString versaoTexto(const Currency &v)
{
    return QString::number(v.toDouble(), 'f', 2);
}

} // namespace

// Keeps a reference to the caller's TCFe, which must outlive the writer; GerarXml also changes it.
TCFeW::TCFeW(TCFe &cfe) : CFe(cfe)
{
    // The entries are beginnings of group texts between bars. "infCFe versao" begins both forms
    // that gerarInfCFe builds, " versao=" in the full document and " versaoDadosEnt=" in the
    // application form, so a change to the attribute order there has to be matched here.
    Gerador.FIgnorarTagNivel = u"|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|"_s;
}

double TCFeW::versao() const
{
    return CFe.infCFe.versaoDadosEnt.toDouble();
}

// Compares as Currency, not as the double that versao() gives: with versaoDadosEnt 0.07,
// desde("0.08") is false, and from 0.08 on it is true.
bool TCFeW::desde(const char *versao) const
{
    return CFe.infCFe.versaoDadosEnt >= Currency::fromString(QString::fromLatin1(versao));
}

QString TCFeW::ObterNomeArquivo() const
{
    return ChaveAcessoSemFormatacao(CFe.infCFe.ID) + u"-cfe.xml"_s;
}

// Shared by the issuer's address and the delivery address, so that Opcoes.AjustarTagNro acts on
// both alike.
QString TCFeW::nroAjustado(const QString &nro) const
{
    return CompletarZerosEsquerda3(Opcoes.AjustarTagNro, nro);
}

// The calls below follow the order of elements in the document, so moving one moves its element in
// the XML.
bool TCFeW::GerarXml(bool apenasTagsAplicacao)
{
    // Set before any group is written, since completo() is derived from it.
    ApenasTagsAplicacao = apenasTagsAplicacao;
    // The writer is a member and keeps its text between calls; without this, a second call would
    // start from the first document's output.
    Gerador.LayoutArquivoTXT.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();
    Gerador.ReiniciarCaminho();

    Gerador.wGrupo(u"CFe"_s);
    gerarInfCFe();
    gerarIde();
    gerarEmit();
    gerarDest();
    gerarEntrega();
    gerarDet();
    gerarTotal();
    gerarPgto();
    gerarInfAdic();
    // From layout 0.08 on the notes stand directly in infCFe and come from CFe.obsFisco; for older
    // layouts gerarInfAdic writes a different list, InfAdic.obsFisco. The two conditions exclude
    // each other, so one document never gets both.
    if (desde("0.08") && completo())
        GerarObsFiscoCFe(Gerador, CFe.obsFisco, u"ZA01"_s, u"ZA02"_s, u"ZA02"_s, u"ZA03"_s);
    // Closes the element opened by gerarInfCFe. The signature comes after it because it refers to
    // infCFe and stands beside it inside CFe.
    Gerador.wGrupo(u"/infCFe"_s);
    GerarAssinaturaCFe(Gerador, CFe.signature, Opcoes.GerarTagAssinatura, CFe.infCFe.ID);
    Gerador.wGrupo(u"/CFe"_s);
    return Gerador.ListaDeAlertas.isEmpty();
}

// Opens infCFe without closing it. The application form carries versaoDadosEnt alone; the full
// document adds versao, versaoSB and Id.
void TCFeW::gerarInfCFe()
{
    QString atributos;
    if (completo())
        atributos += u" versao=\""_s + versaoTexto(CFe.infCFe.versao) + u'"';
    atributos += u" versaoDadosEnt=\""_s + versaoTexto(CFe.infCFe.versaoDadosEnt) + u'"';
    if (completo()) {
        atributos += u" versaoSB=\""_s + IntToStrZero(CFe.infCFe.versaoSB, 6) + u'"';
        // The model keeps the bare key; the document's identifier carries the "CFe" prefix.
        const QString chave = ChaveAcessoSemFormatacao(CFe.infCFe.ID);
        // With no key digits the attribute is written as an empty Id, not as a lone "CFe" prefix.
        atributos += u" Id=\""_s + (chave.isEmpty() ? QString() : u"CFe"_s + chave) + u'"';
    }
    Gerador.wGrupo(u"infCFe"_s + atributos);
}

// The CNPJ stands between two field tables because of its place in the element: the full document
// has fields before it, and both forms have fields after it.
void TCFeW::gerarIde()
{
    Gerador.wGrupo(u"ide"_s, u"B01"_s);
    if (completo())
        wCampos(Gerador, CamposCFeIde(), CFe.ide, versao());
    Gerador.wCampoCNPJCPF(u"B11"_s, u"B11"_s, CFe.ide.CNPJ, true, true);
    wCampos(Gerador, CamposCFeIdeAC(completo()), CFe.ide, versao());
    Gerador.wGrupo(u"/ide"_s);
}

// The issuer's names and address belong to the full document only. The fiscal fields are in both
// forms, with a table chosen by the mode.
void TCFeW::gerarEmit()
{
    const cfe::TEmit &emitente = CFe.Emit;
    Gerador.wGrupo(u"emit"_s, u"C01"_s);
    Gerador.wCampoCNPJCPF(u"C02"_s, u"C02"_s, emitente.CNPJ, true, true);
    if (completo()) {
        wCampos(Gerador, CamposCFeEmitNome(), emitente, versao());
        gerarEnderEmit();
    }
    wCampos(Gerador, CamposCFeEmitFiscal(completo()), emitente, versao());
    Gerador.wGrupo(u"/emit"_s);
}

void TCFeW::gerarEnderEmit()
{
    const cfe::TenderEmit &e = CFe.Emit.EnderEmit;
    Gerador.wGrupo(u"enderEmit"_s, u"C05"_s);
    // Works on a copy, so the adjusted number reaches the XML while the model keeps the number as
    // it was given.
    cfe::TenderEmit escrito = e;
    escrito.nro = nroAjustado(e.nro);
    wCampos(Gerador, CamposCFeEnderEmit(), escrito, versao());
    Gerador.wGrupo(u"/enderEmit"_s);
}

// Written for every document, even when the model names no recipient.
void TCFeW::gerarDest()
{
    Gerador.wGrupo(u"dest"_s, u"E01"_s);
    Gerador.wCampoCNPJCPF(u"E02"_s, u"E03"_s, CFe.Dest.CNPJCPF, false, true);
    wCampos(Gerador, CamposCFeDest(), CFe.Dest, versao());
    Gerador.wGrupo(u"/dest"_s);
}

// Unlike dest, the whole group is left out when the delivery data is empty.
void TCFeW::gerarEntrega()
{
    const cfe::TEntrega &e = CFe.Entrega;
    if (e.Vazia())
        return;
    Gerador.wGrupo(u"entrega"_s, u"G01"_s);
    cfe::TEntrega escrita = e;
    escrita.nro = nroAjustado(e.nro);
    wCampos(Gerador, CamposCFeEntrega(), escrita, versao());
    Gerador.wGrupo(u"/entrega"_s);
}

// The group itself is in both forms. The application form holds at most DescAcrEntr and the Lei
// 12741 fields; the computed totals are for the full document.
void TCFeW::gerarTotal()
{
    const cfe::TTotal &t = CFe.Total;
    Gerador.wGrupo(u"total"_s, u"W01"_s);
    if (completo()) {
        gerarICMSTot();
        wCampos(Gerador, CamposCFeTotal(), t, versao());
        gerarISSQNtot();
    }
    const cfe::TDescAcrEntr &d = t.DescAcrEntr;
    // One value above zero is enough: a discount of 5.00 with no surcharge opens the group, and
    // the table then receives both.
    if (d.vDescSubtot > Currency() || d.vAcresSubtot > Currency()) {
        Gerador.wGrupo(u"DescAcrEntr"_s, u"W19"_s);
        wCampos(Gerador, CamposCFeDescAcrEntr(), d, versao());
        Gerador.wGrupo(u"/DescAcrEntr"_s);
    }
    wCampos(Gerador, CamposCFeTotalLei12741(), t, versao());
    Gerador.wGrupo(u"/total"_s);
}

void TCFeW::gerarICMSTot()
{
    const cfe::TICMSTot &t = CFe.Total.ICMSTot;
    // Decides whether the group exists. A total missing from this list cannot open the group by
    // itself, even if the field table would write it.
    const Currency valores[] = {t.vICMS, t.vProd, t.vDesc, t.vPIS, t.vCOFINS, t.vPISST, t.vCOFINSST, t.vOutro};
    if (std::none_of(std::begin(valores), std::end(valores), [](const Currency &v) { return v > Currency(); }))
        return;
    Gerador.wGrupo(u"ICMSTot"_s, u"W02"_s);
    wCampos(Gerador, CamposCFeICMSTot(), t, versao());
    Gerador.wGrupo(u"/ICMSTot"_s);
}

void TCFeW::gerarISSQNtot()
{
    const cfe::TISSQNtot &t = CFe.Total.ISSQNtot;
    // Same test as in gerarICMSTot, over the service totals: all six at zero or below leave the
    // group out.
    const Currency valores[] = {t.vBC, t.vISS, t.vPIS, t.vCOFINS, t.vPISST, t.vCOFINSST};
    if (std::none_of(std::begin(valores), std::end(valores), [](const Currency &v) { return v > Currency(); }))
        return;
    Gerador.wGrupo(u"ISSQNtot"_s, u"W12"_s);
    wCampos(Gerador, CamposCFeISSQNtot(), t, versao());
    Gerador.wGrupo(u"/ISSQNtot"_s);
}

void TCFeW::gerarPgto()
{
    Gerador.wGrupo(u"pgto"_s, u"WA01"_s);
    // The alert makes GerarXml return false but drops nothing: with eleven payments, eleven MP
    // groups are written.
    if (CFe.Pagto.Count() > 10)
        Gerador.wAlerta(u"WA02"_s, u"MP"_s, u"Grupo de informações sobre Pagamento do CFe"_s, kMaximo + u"10"_s);
    for (int i = 0; i < CFe.Pagto.Count(); ++i) {
        Gerador.wGrupo(u"MP"_s, u"WA02"_s);
        wCampos(Gerador, CamposCFeMP(), CFe.Pagto[i], versao());
        Gerador.wGrupo(u"/MP"_s);
    }
    // These fields belong to the payment collection itself, not to one payment, and follow the MP
    // groups.
    if (completo())
        wCampos(Gerador, CamposCFePgto(), CFe.Pagto, versao());
    Gerador.wGrupo(u"/pgto"_s);
}

// Text made only of blanks counts as absent; with no notes either, the group is left out.
void TCFeW::gerarInfAdic()
{
    const cfe::TInfAdic &info = CFe.InfAdic;
    if (info.infCpl.trimmed().isEmpty() && info.obsFisco.Count() == 0)
        return;
    Gerador.wGrupo(u"infAdic"_s, u"Z01"_s);
    // The complementary text keeps its runs of spaces (receipts align columns with them).
    const bool retirarEspacos = Gerador.Opcoes.RetirarEspacos;
    Gerador.Opcoes.RetirarEspacos = false;
    try {
        wCampos(Gerador, CamposCFeInfAdic(), info, versao());
    } catch (...) {
        // Restored on the error path too: the option lives in the shared writer, and later fields
        // would otherwise keep their spaces.
        Gerador.Opcoes.RetirarEspacos = retirarEspacos;
        throw;
    }
    Gerador.Opcoes.RetirarEspacos = retirarEspacos;
    if (!desde("0.08") && completo())
        GerarObsFiscoCFe(Gerador, info.obsFisco, u"Z03"_s, u"Z04"_s, u"Z04"_s, u"Z05"_s);
    Gerador.wGrupo(u"/infAdic"_s);
}

void GerarObsFiscoCFe(TGerador &gerador, const cfe::TobsFiscoCollection &lista, const QString &idLista,
                      const QString &idAlerta, const QString &idGrupo, const QString &idTexto)
{
    if (lista.Count() > 10)
        gerador.wAlerta(idLista, u"obsFisco"_s, u"Observações de interesse do Fisco"_s, kMaximo + u"10"_s);
    for (int i = 0; i < lista.Count(); ++i) {
        // Trimmed before the checks, so surrounding blanks count neither towards the 20 characters
        // nor as content, and the trimmed text is what gets written.
        const QString campo = lista[i].xCampo.trimmed();
        if (campo.size() > 20)
            gerador.wAlerta(idAlerta, u"xCampo"_s, u"Identificação do Campo"_s, u"Tamanho maior que o máximo permitido"_s);
        else if (campo.isEmpty())
            gerador.wAlerta(idAlerta, u"xCampo"_s, u"Identificação do Campo"_s, u"Nenhum valor informado"_s);
        // xCampo is an attribute, so it is escaped here; a raw quote would end the attribute
        // early.
        gerador.wGrupo(u"obsFisco xCampo=\""_s + EscaparAtributoXML(campo) + u'"', idGrupo);
        gerador.wCampo(tcStr, idTexto, u"xTexto"_s, 1, 60, 1, lista[i].xTexto, u"Conteúdo do Campo"_s);
        gerador.wGrupo(u"/obsFisco"_s);
    }
}

void GerarAssinaturaCFe(TGerador &gerador, TSignature &s, TpcnTagAssinatura quando, const QString &ID)
{
    // With one or two of the three values filled, both flags are false, so neither
    // taSomenteSeAssinada nor taSomenteParaNaoAssinada writes the block.
    const bool todos = !s.DigestValue.isEmpty() && !s.SignatureValue.isEmpty() && !s.X509Certificate.isEmpty();
    const bool nenhum = s.DigestValue.isEmpty() && s.SignatureValue.isEmpty() && s.X509Certificate.isEmpty();
    if (quando == taNunca || (quando == taSomenteSeAssinada && !todos) ||
        (quando == taSomenteParaNaoAssinada && !nenhum))
        return;
    // The reference points at the document's identifier, prefix included: the bare digits would
    // reference no element.
    s.URI = u"#CFe"_s + ChaveAcessoSemFormatacao(ID);
    // The signature builds its XML in a writer of its own, so the indentation setting is copied
    // first; the finished text is then inserted into the document.
    s.Gerador.Opcoes.IdentarXML = gerador.Opcoes.IdentarXML;
    s.GerarXML();
    gerador.wTexto(s.Gerador.ArquivoFormatoXML);
}

} // namespace docfiscal
