// TImportaLote: the batch procedure the three XML importers share: the file list of a folder or
// of one chosen file, the "Processar" loop with its error list, one unit of work per file, the
// formatting of CPF/CNPJ numbers, the product find-or-create and RemoveAcentos.
#pragma once

#include "platform/base/Currency.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace core {
class TDados;
}
namespace nfe {
class TDAZuNFe;
}
namespace docfiscal {
class TNFe;
struct TDetCollectionItem;
} // namespace docfiscal

namespace purchase {

// The number read from a note, digits (and the CNPJ's letters) only, as PESSOA.CNPJ holds it:
// "000.000.000-00" with kind "FÍSICA", "00.000.000/0000-00" with kind "JURÍDICA", or both empty.
struct DocumentoFormatado {
    QString numero;
    QString tipo;
};
DocumentoFormatado FormataDocumento(const QString &documento);

// Each of "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ" becomes its plain upper-case letter ("ç" and "Ç" become
// "Ç"); every other character stays. Callers upper-case after it.
QString RemoveAcentos(const QString &texto);

// The note's access key: the 44 characters after "NFe" in its infNFe Id, so that a note without
// its protocol has one too. Raises base::Error when the Id holds none, or when the protocol's key
// disagrees with it (the file was put together from two notes).
QString ChaveDaNota(const docfiscal::TNFe &nfe);

// The 8 digits of a note's numeric CEP, zeros on the left kept; empty for none.
QString Cep8(int cep);

class TImportaLote {
public:
    explicit TImportaLote(core::TDados &dados);
    virtual ~TImportaLote();
    TImportaLote(const TImportaLote &) = delete;
    TImportaLote &operator=(const TImportaLote &) = delete;

    // "Caminho": the folder of the listed files.
    QString Caminho;
    // The file list ("Notas"): bare names.
    QStringList Arquivos;
    // The error list ("Erros"): name + "|" + message.
    QStringList Erros;
    // The list's selected row (-1 none): the file being handled.
    int Selecionado = -1;
    // "Processar" is disabled while a run goes on.
    bool processando = false;
    // Called after each file, so that the window repaints during a long run.
    std::function<void()> aposArquivo;

    virtual QString caption() const = 0;
    // The model the screen imports (55 or 65).
    virtual int modelo() const = 0;
    virtual QString mensagemFinal() const = 0;

    // "Importar Todos": every XML file of the chosen file's folder.
    void ImportarTodos();
    // "Importar Individual": the chosen file alone.
    void ImportarIndividual();
    // Delete on the file list: the selected name leaves the list.
    void RemoveSelecionado();
    // "Processar": every listed file, each one unit of work; a failed file leaves nothing and is
    // listed in "Erros"; the closing message at the end.
    void Processar();

protected:
    // One file as read from disk; runs inside the file's unit of work. Raises base::Error (or a
    // database error) for a file to list in "Erros".
    virtual void processaArquivo(const QString &nome, const QByteArray &bytes) = 0;
    // The file's text, decoded as UTF-8 (a fiscal document in another code page is refused), and
    // the notes it holds loaded into the component's list. Raises base::Error.
    QString carrega(const QString &nome, const QByteArray &bytes);

    // The note list's first note (the header steps) and the count of notes (the item steps).
    docfiscal::TNFe &nota(int indice = 0);
    int notas() const;

    // The product of a note item, found by its description (and its barcode when it has one),
    // accents ignored on both sides; a new product when none is found.
    int LocalizaProduto(const docfiscal::TDetCollectionItem &item);
    // The person whose CNPJ is the formatted number, 0 when none.
    int pessoaPorDocumento(const QString &formatado);

    core::TDados &m_dados;
    std::unique_ptr<nfe::TDAZuNFe> m_nfe;

private:
    void escolhe(bool todos);
    int insereProduto(const docfiscal::TDetCollectionItem &item, const QString &descricao);
};

} // namespace purchase
