// The reads every fiscal XML reader shares, and the check of a key read.
#include "documents/dfe/LeituraDFe.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/ValorCampo.h"
#include "platform/base/Error.h"

namespace dfe {

using namespace Qt::StringLiterals;

void LerIdEVersao(TLeitor &leitor, const QString &tag, QString &Id, double &versao, bool &IdAntesDaVersao)
{
    // Id reaches the caller's variable before any check, so a caller that catches the error still
    // sees the text that was refused.
    Id = leitor.rAtributo(u"Id="_s);
    if (SomenteNumeros(Id).isEmpty())
        throw base::Error(u"Não encontrei o atributo: Id"_s);
    QString canonico;
    if (!NumeroDeTexto(leitor.rAtributo(u"versao="_s), canonico))
        throw base::Error(u"Não encontrei o atributo: versao"_s);
    versao = canonico.toDouble();
    // The order is taken from the raw text: marca runs from "<tag" up to the first ">", and both
    // names are searched inside it. With tag "infNFe", `<infNFe Id="NFe35" versao="4.00">` puts "
    // Id=" at 7 and " versao=" at 18, so the flag is true. If no such element is found, marca is
    // empty, both searches give -1 and the flag is false.
    const QString &texto = leitor.Arquivo;
    const qsizetype abre = texto.indexOf(u'<' + tag);
    const qsizetype fecha = abre < 0 ? -1 : texto.indexOf(u'>', abre);
    const QStringView marca = abre < 0 || fecha < 0 ? QStringView() : QStringView(texto).mid(abre, fecha - abre);
    // The leading space keeps the search from matching the end of a longer attribute name.
    const qsizetype id = marca.indexOf(u" Id="_s), posVersao = marca.indexOf(u" versao="_s);
    IdAntesDaVersao = id >= 0 && posVersao >= 0 && id < posVersao;
}

void LerAssinatura(TLeitor &leitor, TSignature &assinatura)
{
    // None of the values can come before the signature element: reading from there spares a pass
    // over the whole document.
    if (leitor.EmArvore()) {
        leitor.rGrupo(1, u"Signature"_s); // absent: the values read empty
    } else {
        // In text mode Grupo stays on this tail, or empty, after the return: a caller that reads
        // on must set its own group again.
        const qsizetype inicio = leitor.Arquivo.indexOf(u"<Signature"_s);
        leitor.Grupo = inicio < 0 ? QString() : leitor.Arquivo.mid(inicio);
    }
    assinatura.URI = leitor.rAtributo(u"Reference URI="_s);
    assinatura.DigestValue = leitor.rCampo(tcStr, u"DigestValue"_s).toString();
    assinatura.SignatureValue = leitor.rCampo(tcStr, u"SignatureValue"_s).toString();
    assinatura.X509Certificate = leitor.rCampo(tcStr, u"X509Certificate"_s).toString();
}

QString SemMarcasCDATA(QString texto)
{
    // Each marker is looked for on its own and only its first occurrence goes, so a closing marker
    // left without its opening one is removed too.
    const qsizetype abre = texto.indexOf(u"<![CDATA["_s);
    if (abre >= 0)
        texto.remove(abre, 9);
    const qsizetype fecha = texto.indexOf(u"]]>"_s);
    if (fecha >= 0)
        texto.remove(fecha, 3);
    return texto;
}

QStringList PartesDiferentesDaChave(const QString &lida, const QString &dosCampos, const QString &numero,
                                    const QString &codigo)
{
    // Start (from 0) and length of each part; they follow one another without a gap and cover
    // positions 0 to 43. A key that is too short yields shorter or empty parts, which count as
    // different unless the other key lacks them as well.
    const struct {
        int inicio, tamanho;
        QString campo;
    } partes[] = {{0, 2, u"cUF"_s},   {2, 4, u"dhEmi"_s}, {6, 14, u"CNPJ/CPF"_s}, {20, 2, u"mod"_s}, {22, 3, u"serie"_s},
                  {25, 9, numero},   {34, 1, u"tpEmis"_s}, {35, 8, codigo},       {43, 1, u"cDV"_s}};
    QStringList diferentes;
    for (const auto &parte : partes)
        if (lida.mid(parte.inicio, parte.tamanho) != dosCampos.mid(parte.inicio, parte.tamanho))
            diferentes << parte.campo;
    return diferentes;
}

} // namespace dfe
