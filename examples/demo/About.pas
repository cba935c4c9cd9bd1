unit About;

interface

uses Windows, Classes, Graphics, Forms, Controls, StdCtrls, ExtCtrls;

type
  TAboutBox = class(TForm)
    Panel: TPanel;
    ProgramIcon: TImage;
    ProductName: TLabel;
    Version: TLabel;
    Copyright: TLabel;
    Comments: TLabel;
    OKButton: TButton;
    procedure FormCreate(Sender: TObject);
  end;

procedure ShowAboutBox;

implementation

{$R *.DFM}

const
  ProgramVersion = '1.2';

procedure ShowAboutBox;
begin
  with TAboutBox.Create(Application) do
  try
    ShowModal;
  finally
    Free;
  end;
end;

procedure TAboutBox.FormCreate(Sender: TObject);
begin
  ProgramIcon.Picture.Icon := Application.Icon;
  Version.Caption := 'Version ' + ProgramVersion;
  Comments.Caption := 'A small address book for the office.';
end;

end.
