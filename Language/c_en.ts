<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AA_LoadForm</name>
    <message>
        <source>Form</source>
        <translation>InitPage</translation>
    </message>
    <message>
        <source>进入使用</source>
        <translation>Enter Pellion</translation>
    </message>
    <message>
        <source>开箱设置</source>
        <translation>Test Tarnby</translation>
    </message>
    <message>
        <source>引导页</source>
        <translation>InitPage</translation>
    </message>
</context>
<context>
    <name>AB_SerialForm</name>
    <message>
        <source>登陆</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>使用密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set Password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>原始密码错误！</source>
        <translation>Password wrong ！</translation>
    </message>
</context>
<context>
    <name>BA_EasyForm</name>
    <message>
        <source>操作台  &gt;&gt;&gt;</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>添加文字</source>
        <translation>Add Text</translation>
    </message>
    <message>
        <source>设置雕刻起始点</source>
        <translation>Set Home</translation>
    </message>
    <message>
        <source>雕刻预览</source>
        <translation>Bounding Preview</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next Step</translation>
    </message>
</context>
<context>
    <name>BB_EasynForm</name>
    <message>
        <source>操作台 &gt;&gt;&gt;</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>切割</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>雕刻</source>
        <translation>Engrave</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>BC_ExpertForm</name>
    <message>
        <source>操作台&gt;&gt;&gt;</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>弱光聚焦</source>
        <translation>Weak Focusing</translation>
    </message>
    <message>
        <source>点射</source>
        <translation>Click to Laser</translation>
    </message>
    <message>
        <source>切割</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>雕刻</source>
        <translation>Engrave</translation>
    </message>
    <message>
        <source>雕刻材料</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>木头</source>
        <translation>Wood</translation>
    </message>
    <message>
        <source>皮革</source>
        <translation>Leather</translation>
    </message>
    <message>
        <source>纸张</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>重复次数</source>
        <translation>Repetition</translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次</source>
        <translation> </translation>
    </message>
    <message>
        <source>激光光强</source>
        <translation>Laser Intensity</translation>
    </message>
    <message>
        <source>100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>像素速度</source>
        <translation>Speed over Pixels</translation>
    </message>
    <message>
        <source>400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空程速度</source>
        <translation>Travel Speed</translation>
    </message>
    <message>
        <source>2000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片处理</source>
        <translation>Pic Type</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>WhiteBlack</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>移动速度</source>
        <translation>Print Speed</translation>
    </message>
    <message>
        <source>1200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功率设置</source>
        <translation>Laser Power</translation>
    </message>
    <message>
        <source>95</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烧刻时间</source>
        <translation>Engraving Time</translation>
    </message>
    <message>
        <source>6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>间隔像素</source>
        <translation>Pixel Interval</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>设置雕刻起始点</source>
        <translation>Set Engraving Starting Point</translation>
    </message>
    <message>
        <source>边框预览</source>
        <translation>Preview Engraving Area</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>M4 P%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BD_ViewForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Roate</translation>
    </message>
    <message>
        <source>拖拽</source>
        <translation>Drag</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>90</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>180</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>270</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>current persent %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>svg%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pic%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Bitmap2Gcode</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>无法创建文件</source>
        <translation>Can not create file</translation>
    </message>
</context>
<context>
    <name>Bitmap2Svg</name>
    <message>
        <source>Corvane Svg Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An SVG drawing created by the SVG Generator Provide by corvane.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPSerialPort</name>
    <message>
        <source>Form</source>
        <translation>SerialPort</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>SerialPort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial open failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlForm</name>
    <message>
        <source>ControlPanel</source>
        <translation>ControlPanel</translation>
    </message>
    <message>
        <source>Y+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复位</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>X+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G91</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 X-%1 F3000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 X%1 F3000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 Y%1 F3000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 Y-%1 F3000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G28 X Y</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileProcessThread</name>
    <message>
        <source>svg_%1.gcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printsvg_%1.gcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pic_%1.gcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printpic_%1.gcode</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrontEnd</name>
    <message>
        <source>Notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial conected!</source>
        <translation>Serial connected!</translation>
    </message>
    <message>
        <source>The engraver rejected the line &quot;%1&quot; %2 times in a row. The job was stopped.</source>
        <translation>The engraver rejected the line &quot;%1&quot; %2 times in a row. The job was stopped.</translation>
    </message>
    <message>
        <source>The job was not started: line %1 of %2 is longer than %3 bytes, which no engraver takes.</source>
        <translation>The job was not started: line %1 of %2 is longer than %3 bytes, which no engraver takes.</translation>
    </message>
    <message>
        <source>material=%2 times=%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G90 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M4 P0 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G0 X%1 Y%2 F3000
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M4 P30 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 X%1 Y%2 F3000 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 X%1 Y%2 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G1 F2000 X0 Y0 
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FvUpdateConfirmDialog</name>
    <message>
        <source>Software Update</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <source>更新地址为:</source>
        <translation>Update url:</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>下载本更新, 关闭 &quot;%1&quot;,安装后重启 &quot;%1&quot;.</source>
        <translation>Download update,close &quot;%1&quot;,restart&quot;%1&quot; after install software.</translation>
    </message>
    <message>
        <source>当您点击&quot;OK&quot;,浏览器将会自动跳转.</source>
        <translation>Press OK, Browser will jump out auto.</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>FvUpdateWindow</name>
    <message>
        <source>Software Update</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <source>检测到新版本 %1 ！ </source>
        <translation>New version %1 checked!</translation>
    </message>
    <message>
        <source>检测到新版本 %1 %2 - 您当前的版本为%3. 是否需要更新版本？</source>
        <translation>New version %1 %2.You version is %3.Whould you like to update it?</translation>
    </message>
    <message>
        <source>安装更新</source>
        <translation>Update </translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignor</translation>
    </message>
    <message>
        <source>稍后提醒</source>
        <translation>Remind later</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>FvUpdater</name>
    <message>
        <source>Error</source>
        <translation>error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Feed download failed: %1.</source>
        <translation>Feed download failed: %1.</translation>
    </message>
    <message>
        <source>Unable to open this link in a browser. Please do it manually.</source>
        <translation>Unable to open this link in a browser. Please do it manually.</translation>
    </message>
    <message>
        <source>No updates were found.</source>
        <translation>No updates were found.</translation>
    </message>
    <message>
        <source>Feed parsing failed: %1 %2.</source>
        <translation>Feed parsing failed: %1 %2.</translation>
    </message>
    <message>
        <source>Feed error: &quot;release notes&quot; link is empty</source>
        <translation>Feed error: &quot;release notes&quot; link is empty</translation>
    </message>
    <message>
        <source>Feed error: invalid &quot;release notes&quot; link</source>
        <translation>Feed error: invalid &quot;release notes&quot; link</translation>
    </message>
    <message>
        <source>Feed error: invalid &quot;enclosure&quot; with the download link</source>
        <translation>Feed error:invalid &quot;enclosure&quot; with the download link</translation>
    </message>
</context>
<context>
    <name>GSendModel</name>
    <message>
        <source>total comands : %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GcodeForm</name>
    <message>
        <source>Form</source>
        <translation>GcodeControl</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>G代码模式</source>
        <translation>Gcode Model</translation>
    </message>
    <message>
        <source>Gcode</source>
        <translation>Gcode</translation>
    </message>
    <message>
        <source>Gcode (*.gcode)</source>
        <translation>Gcode (*.gcode)</translation>
    </message>
</context>
<context>
    <name>LoadForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请下拉更新端口</source>
        <translation>Select &apos;port&apos; from the drop-down list</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next Step</translation>
    </message>
    <message>
        <source>开启串口提示窗口</source>
        <translation>Open serial prompt widget</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>正在连接..</source>
        <translation>Connecting..</translation>
    </message>
    <message>
        <source>连接串口</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>断开连接</source>
        <translation>Disconnect</translation>
    </message>
</context>
<context>
    <name>PasswordForm</name>
    <message>
        <source>Form</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>原始密码:</source>
        <translation>
Original Password:</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>New Password:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>原始密码错误！</source>
        <translation>Wrong original password！</translation>
    </message>
    <message>
        <source>密码未能保存！</source>
        <translation>The password could not be saved!</translation>
    </message>
    <message>
        <source>使用密码修改成功！</source>
        <translation>
Password has been updated！</translation>
    </message>
</context>
<context>
    <name>PostionForm</name>
    <message>
        <source>Form</source>
        <translation>PositionEdit</translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PositionEdit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pellion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W:%1 H:%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TextForm</name>
    <message>
        <source>Form</source>
        <translation>Add Text</translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5.5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6.5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7.5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10.5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>26</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>36</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>42</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>48</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>56</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>72</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>96</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>120</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>150</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>180</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancle</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请输入文字</source>
        <translation>Please enter some text.</translation>
    </message>
    <message>
        <source>文字图片保存失败</source>
        <translation>The text picture could not be saved.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
