program P;
uses A;
type
  TBase = class
    FX: Integer;
    procedure Run; virtual;
    property X: Integer read FX write FX;
  end;
  TFoo = class(TBase)
    procedure Run; override;
  end;
procedure TBase.Run; begin end;
procedure TFoo.Run;
var R: TRec;
begin
  inherited Run;
  with R do Y := X;
  R.Next^.Y := Self.FX;
end;
begin
  TFoo.Create.Run;
end.
--
unit A;
interface
type
  PRec = ^TRec;
  TRec = record Y: Integer; Next: PRec; end;
implementation
end.
