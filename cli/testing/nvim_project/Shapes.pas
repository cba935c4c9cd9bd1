unit Shapes;
interface
type
  TShape = class
  private
    FSize: Integer;
  public
    function Area: Integer;
    property Size: Integer read FSize write FSize;
  end;
var Total: Integer;
implementation
function TShape.Area: Integer;
begin
  Result := FSize * FSize;
end;
end.
