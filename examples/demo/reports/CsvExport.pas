unit CsvExport;

{ Export as comma-separated text, for spreadsheets and mail merge. }

interface

uses Classes, Contacts, ExportReg;

type
  TCsvExporter = class(TContactExporter)
  public
    function Description: string; override;
    function Extension: string; override;
    procedure ExportTo(List: TContactList; const FileName: string); override;
  end;

implementation

uses
  SysUtils,
  CsvUtil, AddrUtil;

function TCsvExporter.Description: string;
begin
  Result := 'Comma-separated text';
end;

function TCsvExporter.Extension: string;
begin
  Result := 'csv';
end;

procedure TCsvExporter.ExportTo(List: TContactList; const FileName: string);
var
  Lines: TStringList;
  I: Integer;
  C: TContact;
begin
  Lines := TStringList.Create;
  try
    Lines.Add('Name,Phone,E-mail');
    for I := 0 to List.Count - 1 do
    begin
      C := List[I];
      Lines.Add(JoinCsvFields([C.DisplayName, FormatPhone(C.Phone),
        C.Email]));
    end;
    Lines.SaveToFile(FileName);
  finally
    Lines.Free;
  end;
end;

initialization
  RegisterExporter(TCsvExporter.Create);
end.
